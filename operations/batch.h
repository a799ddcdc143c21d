// SPDX-License-Identifier: GPL-3.0-or-later
// A production batch: chip after chip into a socket, each burnt and verified with its serial
// number and a row in the log; one loop per adapter, all at the same time, sharing the counter,
// the log and the count. The command line (zub burn --batch) and the window run the same loop;
// each shows its events its own way, and each says how a chip is looked for and burnt.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bus/chip_bus.h"
#include "common/protokoll.h"
#include "common/seriennummer.h"
#include "operations/operations.h"
#include "source/abbild.h"

namespace zub {

class Programmer;

// A chip is looked for every `interval`; one that has answered every look for `settle` sits in
// its socket and is burnt (a chip pushed in halfway answers now and then). A chip taken out is
// seen at the next look. So a chip change costs about interval + settle.
struct SocketTiming {
  std::chrono::milliseconds interval{5};
  std::chrono::milliseconds settle{20};
};
inline constexpr SocketTiming kSocketTiming{};

enum class SocketState { Occupied, Empty, AdapterFault };

// One look into the socket: does a chip answer its device address? The reason where the
// adapter fails.
SocketState look_into_socket(Programmer& hardware, const ChipSpec& chip, std::string& reason);

// What a chip ended with, as the log names it (ok, verify, no chip, adapter, stopped).
enum class ChipOutcome { Good, VerifyFailed, NoChip, AdapterFault, Stopped };
ChipOutcome chip_outcome(const OperationResult& r);
std::string_view log_word(ChipOutcome outcome);

// What the burn of one chip gave the batch.
struct ChipBurn {
  OperationResult result = {};
  std::size_t pages = 0;
  std::optional<uint32_t> crc = {};
  std::string messages = {};  // what the burn had to say; shown for a chip that failed
};

// One adapter's socket: its name in the log, how a chip is looked for and burnt.
class BatchSocket {
 public:
  virtual ~BatchSocket() = default;
  virtual std::string name() const = 0;
  // The chip type of the last burn, for the log.
  virtual std::string chip_type() const = 0;
  virtual SocketState look(std::string& reason) = 0;
  virtual ChipBurn burn(std::span<const uint8_t> image, std::span<const Bereich> ranges) = 0;
  // Between two looks; the window gives its event loop a turn here.
  virtual void pause(std::chrono::milliseconds how_long);
};

// A finished chip as the events report it.
struct BatchChip {
  long number = 0;  // in this batch, from 1
  std::string socket = {};
  std::optional<uint64_t> serial = {};
  ChipOutcome outcome = ChipOutcome::Stopped;
  double seconds = 0;
  std::string messages = {};
  bool good() const { return outcome == ChipOutcome::Good; }
};

struct BatchCounts {
  long good = 0;
  long bad = 0;
  bool adapter_failed = false;  // an adapter failed and its loop ended
  bool ended_by_error = false;  // the counter or the log failed: the batch ended early
};

// What the batch reports, as it happens. Every event of every loop comes under one lock, one at
// a time, so the lines of two adapters never mix.
struct BatchEvents {
  // The socket waits for a chip (for_chip) or for the chip to be taken out.
  std::function<void(const std::string& socket, bool for_chip)> waiting;
  // A chip sits in the socket and is burnt now, with its serial number.
  std::function<void(const std::string& socket, long number, std::optional<uint64_t> serial)>
      chip_started;
  std::function<void(const BatchChip&)> chip_done;
  // The adapter failed, at a look (with the reason) or in a burn (the chip's messages said it);
  // its loop ends.
  std::function<void(const std::string& socket, const std::optional<std::string>& reason)>
      adapter_failed;
  // The counter gave no number (full: the number that no longer fits); the batch ends.
  std::function<void(const std::string& socket, const Serienzaehler::Nummer& number)>
      counter_failed;
  // The log could not be written ("PATH: reason"); the batch ends.
  std::function<void(const std::string& error)> log_failed;
  std::function<void(const BatchCounts&)> finished;
};

// What every loop of a batch burns.
struct BatchJob {
  std::vector<uint8_t> image = {};
  std::vector<Bereich> ranges = {};  // the addresses written
  std::optional<Serienfeld> serial = {};
  Serienzaehler* counter = nullptr;  // with serial
  Protokoll* log = nullptr;          // none: no log
  std::optional<long> count = {};    // chips to begin; none: until stopped
  SocketTiming timing = kSocketTiming;
};

// Whether the field lies within a chip of chip_bytes.
bool serial_field_fits(const Serienfeld& field, std::size_t chip_bytes);
// Makes room in the image for the field; the ranges then hold the field beside those the image
// names (patch), or every address.
void take_serial_field(BatchJob& job, const Serienfeld& field, bool patch);

// Runs the batch: sockets[0] in the calling thread, every other in a thread of its own, until
// stop() says so (asked between chips and while waiting), the count is reached, or the counter
// or the log fail.
BatchCounts run_batch(const BatchJob& job, std::span<BatchSocket* const> sockets,
                      const BatchEvents& events, const std::function<bool()>& stop);

}  // namespace zub
