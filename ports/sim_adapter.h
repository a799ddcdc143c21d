// The simulated adapter and chip: a register-level model of the parallel-port adapter with a
// 24C01/02/04/08/16 on an open-drain two-wire bus. It is the program's test peer and the "sim"
// backend: the chip is a strict protocol state machine (start/stop, device address with block
// bits, acknowledge, word address, byte and page write with a timed write cycle, random,
// current-address and sequential read), and a bus monitor records what went over the wire.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "ports/port.h"

namespace zub {

// Knobs of the model. The defaults are a healthy adapter with a ready chip.
struct SimOptions {
  bool adapter_present = true;  // false: nothing on the port, the status byte never changes
  bool chip_present = true;     // false: the adapter is there, the socket is empty
  // The chip serves this many bytes (data bytes accepted plus bytes sent out), then never
  // answers again: no acknowledge of its address, nothing driven.
  std::optional<int> dead_after_bytes;
  bool no_data_ack = false;   // the chip takes address and word address but never a data byte
  bool status_noise = false;  // another status input (bit 3, ERROR) toggles at every read
  Clock::duration write_cycle = std::chrono::milliseconds(5);
  // The status byte: status_idle, plus status_sda_bit while the wire is high (the data line
  // comes back on ACK, pin 10). Without an adapter the port reads status_idle | status_sda_bit,
  // whatever is written.
  uint8_t status_idle = 0x3F;
  uint8_t status_sda_bit = 0x40;
  // Bus events kept (the oldest are dropped beyond this); 0 keeps none.
  std::size_t trace_limit = 100000;
};

// What the monitor saw on the wire, and what the chip rejected.
struct BusEvent {
  enum class Kind {
    Start,          // start condition after a stop (or the first one)
    RepeatedStart,  // start condition with no stop since the last start
    Stop,
    ByteToChip,    // ack: the wire was low at the ninth clock (chip or master pulled it)
    ByteFromChip,  // ack: the master acknowledged (pulled the wire low at the ninth clock)
    Violation,     // what: what a real chip would have rejected or ignored
  };
  Kind kind;
  uint8_t byte = 0;
  bool ack = false;
  std::string what;
  Clock::duration at{0};  // time of the event on the clock in use
};

// Compact text of events for assertions and failure messages, blank-separated:
// "S" start, "Sr" repeated start, "P" stop, "A0+" byte to the chip acknowledged ("A0-" not),
// "<41-" byte from the chip not acknowledged by the master ("<41+" acknowledged),
// "!(what)" violation. Example of a byte write: "S A0+ 05+ 41+ P".
std::string kompakt(const BusEvent& e);
std::string kompakt(const std::deque<BusEvent>& trace);
std::ostream& operator<<(std::ostream& os, const BusEvent& e);

// The chip's memory and its protocol state machine. The type follows the image size.
class SimulatedChip {
 public:
  // image.size() must be 128, 256, 512, 1024 or 2048 (std::invalid_argument otherwise). Without a
  // file the chip lives in memory only.
  explicit SimulatedChip(std::vector<uint8_t> image, std::filesystem::path file = {});

  // Loads the image file; a missing file is created as a blank 24C16 (2048 bytes of 0xFF).
  // nullopt with a message in fehler when the file cannot be read or created or has a size no
  // chip has.
  static std::optional<SimulatedChip> laden(const std::filesystem::path& file, std::string& fehler);
  static bool gueltige_groesse(std::size_t bytes);

  const std::vector<uint8_t>& image() const { return image_; }
  std::size_t size() const { return image_.size(); }
  std::string_view typ() const;  // "24C01" ... "24C16"
  int page_size() const { return image_.size() <= 256 ? 8 : 16; }
  const std::filesystem::path& file() const { return file_; }

  // Writes the image to its file atomically (temporary file, then rename). True without a file.
  bool speichern(std::string& fehler) const;
  // The last failed save's message, empty when all went well.
  const std::string& save_error() const { return save_error_; }

  // True while a write cycle begun by a stop runs at time now.
  bool busy(Clock::duration now) const { return now < busy_until_; }
  // Bytes served so far (for dead_after_bytes).
  int bytes_served() const { return served_; }

 private:
  friend class SimulatedAdapter;

  // Wire transitions as the chip sees them (sda is the wire, the AND of master and chip). The
  // chip changes its own output, sda_out(), only at a falling clock edge.
  void scl_rising(bool sda, Clock::duration now);
  void scl_falling();
  void start_condition(Clock::duration now);
  void stop_condition(Clock::duration now);
  bool sda_out() const { return sda_out_; }
  void byte_received(uint8_t b);
  void load_transmit();
  bool dead() const;
  void violation(std::string what, Clock::duration now);
  void seite_speichern();

  enum class Phase { Idle, Receive, AckOut, Transmit, AckIn, Ignore };
  enum class Target { Device, Word, Data };

  std::vector<uint8_t> image_;
  std::filesystem::path file_;
  mutable std::string save_error_;

  // Set by the adapter.
  const SimOptions* opt_ = nullptr;
  std::vector<std::pair<Clock::duration, std::string>>* violations_ = nullptr;

  Phase phase_ = Phase::Idle;
  Target target_ = Target::Device;
  int bits_ = 0;  // clock pulses of the current byte
  uint8_t shift_ = 0;
  uint8_t out_ = 0;  // byte being sent out
  bool read_mode_ = false;
  bool master_acked_ = false;  // sampled at the ninth clock of a byte sent out
  int ignored_clocks_ = 0;     // clock pulses since the chip stopped listening
  bool clocking_noted_ = false;
  uint16_t block_ = 0;    // block bits of the last device address, as address bits 10..8
  bool sda_out_ = true;   // true: released
  uint16_t counter_ = 0;  // address counter
  std::vector<std::pair<uint16_t, uint8_t>> page_;  // data of a page write, awaiting the stop
  Clock::duration busy_until_{0};
  int served_ = 0;
};

// The adapter on the port at base: base+0 data register (bit 0 = clock line), base+1 status
// (one bit follows the data line), base+2 control (bit 0: 1 releases, 0 pulls the data line).
class SimulatedAdapter final : public Port {
 public:
  SimulatedAdapter(int32_t base, SimulatedChip chip, Clock& clock, SimOptions options = {});
  ~SimulatedAdapter() override;
  SimulatedAdapter(const SimulatedAdapter&) = delete;
  SimulatedAdapter& operator=(const SimulatedAdapter&) = delete;

  // The "sim" backend: the chip from the image file (see SimulatedChip::laden). nullptr with a
  // message in fehler when the image cannot be used.
  static std::unique_ptr<SimulatedAdapter> oeffnen(int32_t base, const std::filesystem::path& image,
                                                   Clock& clock, const SimOptions& options,
                                                   std::string& fehler);

  // The true lines (for traces): clock, and the wire = master AND chip. Both high (released)
  // while no adapter is there.
  bool scl() const;
  bool sda() const;

  const SimulatedChip& chip() const { return chip_; }
  const SimOptions& options() const { return opt_; }

  const std::deque<BusEvent>& trace() const { return trace_; }
  void clear_trace() { trace_.clear(); }
  // Every violation since construction, also those dropped from the trace by trace_limit.
  std::size_t violation_count() const { return violation_count_; }

  // The status bytes this adapter gives with the data line high and low (for tests).
  uint8_t status_sda_high() const;
  uint8_t status_sda_low() const;

 protected:
  uint8_t lesen(int32_t adresse) override;
  void schreiben(int32_t adresse, uint8_t wert) override;

 private:
  void lines_changed(bool scl_before, bool sda_before);
  void record(BusEvent e);
  void flush_violations();
  void monitor_rising(bool sda);
  void monitor_condition(bool start);

  int32_t base_;
  SimulatedChip chip_;
  Clock& clock_;
  SimOptions opt_;

  uint8_t daten_ = 0;   // last value written to the data register
  uint8_t steuer_ = 1;  // last value written to the control register
  bool noise_ = false;  // state of the toggling status input

  // Bus monitor.
  std::deque<BusEvent> trace_;
  std::size_t violation_count_ = 0;
  std::vector<std::pair<Clock::duration, std::string>> chip_violations_;
  bool in_transaction_ = false;  // a start seen and no stop since
  int mon_bits_ = 0;             // bits of the current byte, 9 with the acknowledge
  uint8_t mon_byte_ = 0;
  bool mon_first_ = true;     // the next byte is a device address
  bool mon_reading_ = false;  // the address was acknowledged with the read bit
};

}  // namespace zub
