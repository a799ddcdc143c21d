// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated adapter: a register-level model of the parallel-port adapter with a 24-series
// chip on an open-drain two-wire bus. It is the program's test peer and the "sim" backend: the
// chip's wire side is a strict bit framing over the chip model (start/stop, device address with
// block bits, acknowledge, word address, byte and page write with a timed write cycle, random,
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
#include "sim/sim_options.h"
#include "sim/simulated_chip.h"

namespace zub {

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

// The chip's side of the wire: bit framing (start and stop detection, eight bits and the
// acknowledge, the data line driven only while the clock is low) around the transaction-level
// model of the chip.
class WireFraming {
 public:
  explicit WireFraming(SimulatedChip& chip) : chip_(chip) {}
  // Wire transitions as the chip sees them (sda is the wire, the AND of master and chip).
  void scl_rising(bool sda);
  void scl_falling();
  void start_condition(Clock::duration now);
  void stop_condition(Clock::duration now);
  bool sda_out() const { return sda_out_; }

 private:
  void byte_received(uint8_t b);
  void load_transmit();

  enum class Phase { Idle, Receive, AckOut, Transmit, AckIn, Ignore };

  SimulatedChip& chip_;
  Phase phase_ = Phase::Idle;
  int bits_ = 0;  // clock pulses of the current byte
  uint8_t shift_ = 0;
  uint8_t out_ = 0;            // byte being sent out
  bool master_acked_ = false;  // sampled at the ninth clock of a byte sent out
  int ignored_clocks_ = 0;     // clock pulses since the chip stopped listening
  bool clocking_noted_ = false;
  bool sda_out_ = true;  // true: released
};

// The adapter on the port at base, wired as kZubAdapter says: the clock and data line driven from
// two registers, the data line coming back in the status register.
class SimulatedAdapter final : public Port {
 public:
  // The chip's knobs are the chip's own; options sets the adapter's (and, when given here, the
  // chip's as well).
  SimulatedAdapter(int32_t base, SimulatedChip chip, Clock& clock);
  SimulatedAdapter(int32_t base, SimulatedChip chip, Clock& clock, SimOptions options);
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
  std::optional<bool> wire_sda() const override { return sda(); }
  SimulatedChipControls* chip_controls() override { return &socket_; }

  const SimulatedChip& chip() const { return chip_; }
  SimulatedChip& chip() { return chip_; }
  // Why the chip stopped answering, where its image could not be saved.
  std::string hinweis() const override { return chip_.save_error(); }
  const SimOptions& options() const { return chip_.options(); }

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
  // The socket: the chip the program chooses grows the image to its type.
  class Socket final : public SimulatedChipControls {
   public:
    explicit Socket(SimulatedChip& chip) : chip_(chip) {}
    std::string choose_chip(std::string_view ic_typ) override;

   private:
    SimulatedChip& chip_;
  };

  void lines_changed(bool scl_before, bool sda_before);
  void record(BusEvent e);
  const SimOptions& opt() const { return chip_.options(); }
  void flush_violations();
  void monitor_rising(bool sda);
  void monitor_condition(bool start);

  int32_t base_;
  SimulatedChip chip_;
  Socket socket_{chip_};
  WireFraming framing_;
  Clock& clock_;

  uint8_t daten_ = 0;   // last value written to the data register
  uint8_t steuer_ = 1;  // last value written to the control register
  bool noise_ = false;  // state of the toggling status input

  // Bus monitor.
  std::deque<BusEvent> trace_;
  std::size_t violation_count_ = 0;
  bool in_transaction_ = false;  // a start seen and no stop since
  int mon_bits_ = 0;             // bits of the current byte, 9 with the acknowledge
  uint8_t mon_byte_ = 0;
  bool mon_first_ = true;     // the next byte is a device address
  bool mon_reading_ = false;  // the address was acknowledged with the read bit
};

}  // namespace zub
