// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/batch.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <thread>

#include "common/meldungen.h"
#include "drivers/programmer.h"

namespace zub {

// First the adapter itself is probed; a failure there is an adapter fault carrying the probe's
// reason, or the stock text when it gives none.
SocketState look_into_socket(Programmer& hardware, const ChipSpec& target, std::string& reason) {
  if (BusResult probe = hardware.bus().probe(); !probe.ok()) {
    reason = probe.reason.empty() ? std::string(meldung::kBrennerNichtGefunden) : probe.reason;
    return SocketState::AdapterFault;
  }
  ChipBus chip(hardware.bus(), target);
  // A presence check at word address 0. Only Failed and NoAdapter blame the adapter; any other
  // unanswered look means the socket is empty.
  const BusResult r = chip.present(0);
  if (r.kind == BusResult::Kind::Failed || r.kind == BusResult::Kind::NoAdapter) {
    reason = beschreibung(r);
    return SocketState::AdapterFault;
  }
  return r.ok() ? SocketState::Occupied : SocketState::Empty;
}

ChipOutcome chip_outcome(const OperationResult& r) {
  using Kind = OperationResult::Kind;
  // Every no-acknowledge, timeout and no-answer kind breaks out to NoChip, as does any value
  // outside the listed kinds.
  switch (r.kind) {
    case Kind::Done:
      return ChipOutcome::Good;
    case Kind::Differs:
      return ChipOutcome::VerifyFailed;
    case Kind::NoAdapter:
    case Kind::AdapterFault:
      return ChipOutcome::AdapterFault;
    case Kind::Stopped:
      return ChipOutcome::Stopped;
    case Kind::NoAckDevice:
    case Kind::NoAckWord:
    case Kind::NoAckData:
    case Kind::TimedOut:
    case Kind::NoAnswer:
      break;
  }
  return ChipOutcome::NoChip;
}

std::string_view log_word(ChipOutcome outcome) {
  switch (outcome) {
    case ChipOutcome::Good:
      return "ok";
    case ChipOutcome::VerifyFailed:
      return "verify";
    case ChipOutcome::AdapterFault:
      return "adapter";
    case ChipOutcome::Stopped:
      return "stopped";
    case ChipOutcome::NoChip:
      break;
  }
  return "no chip";
}

void BatchSocket::pause(std::chrono::milliseconds how_long) {
  std::this_thread::sleep_for(how_long);
}

bool serial_field_fits(const Serienfeld& field, std::size_t chip_bytes) {
  // The sum is widened to 64 bits so that a large address plus a length cannot wrap. A field at
  // 4090 with length 8 ends at 4098 and does not fit a 4096-byte chip.
  return uint64_t{field.adresse} + field.laenge <= static_cast<uint64_t>(chip_bytes);
}

void take_serial_field(BatchJob& job, const Serienfeld& field, bool patch) {
  const std::size_t ende = std::size_t{field.adresse} + field.laenge;
  // The image grows with zero bytes up to the field's end. A 100-byte image with a field at 128 of
  // length 4 becomes 132 bytes, and bytes 100 to 131 become zero.
  if (job.image.size() < ende) job.image.resize(ende, 0);
  const std::size_t groesse = job.image.size();
  if (!patch) {
    job.ranges = all_addresses(groesse);
  } else {
    // The ranges with the field among them, in order and each address once.
    std::vector<bool> belegt(groesse, false);
    // Ranges reaching past the grown image are clipped by the size test.
    for (const Bereich& b : job.ranges)
      for (uint32_t a = b.anfang; a < b.ende() && a < groesse; ++a)
        belegt[a] = true;
    for (uint32_t a = field.adresse; a < field.adresse + field.laenge; ++a)
      belegt[a] = true;
    // Rebuilding from the bitmap merges overlaps. Ranges [0,16) plus a field at 8 of length 16
    // give the single range [0,24).
    job.ranges = ranges_of(groesse, [&belegt](uint32_t a) { return bool(belegt[a]); });
  }
  job.serial = field;
}

namespace {

// What the loops of every adapter share.
class Batch {
 public:
  // Only references are held, so job, events and stop must outlive the batch, as they do inside
  // run_batch.
  Batch(const BatchJob& job, const BatchEvents& events, const std::function<bool()>& stop)
      : job_(job), events_(events), stop_(stop) {}

  void loop(BatchSocket& socket);
  BatchCounts counts() {
    std::lock_guard<std::mutex> halten(mutex_);
    return counts_;
  }

 private:
  // Under the mutex: every chip the count asks for is begun; and no chip is to be begun (stopped,
  // the count, or the batch ended).
  bool counted() const { return job_.count && begun_ >= *job_.count; }
  // stop_ is asked on every check and always under the mutex, so it is never called by two loops
  // at once.
  bool over() const { return (stop_ && stop_()) || ended_ || counted(); }
  bool over_locked() {
    std::lock_guard<std::mutex> halten(mutex_);
    return over();
  }
  // Callers hold the mutex. ended_ is not set here, so the other adapters keep working after one
  // fails.
  void adapter_failed(const std::string& socket, const std::optional<std::string>& reason) {
    counts_.adapter_failed = true;
    if (events_.adapter_failed) events_.adapter_failed(socket, reason);
  }
  std::optional<SocketState> wait(BatchSocket& socket, const std::string& name, SocketState want,
                                  std::string& reason);
  bool finish(const BatchChip& chip, const Protokollzeile& row);

  const BatchJob& job_;
  const BatchEvents& events_;
  const std::function<bool()>& stop_;
  std::mutex mutex_;
  // Shared by all loops: it hands out chip numbers from 1 and is compared against the count.
  long begun_ = 0;
  bool ended_ = false;  // the counter or the log failed
  BatchCounts counts_;
};

// Waits for a chip that has answered every look for settle (Occupied), or for an empty socket
// (Empty); AdapterFault when the adapter fails, nothing when the batch ends first.
std::optional<SocketState> Batch::wait(BatchSocket& socket, const std::string& name,
                                       SocketState want, std::string& reason) {
  if (events_.waiting) {
    std::lock_guard<std::mutex> halten(mutex_);
    events_.waiting(name, want == SocketState::Occupied);
  }
  using Uhr = std::chrono::steady_clock;
  // seit marks the first Occupied look of an unbroken run. With interval 5 and settle 20, looks at
  // 0, 5, 10, 15 and 20 ms return at the fifth look.
  Uhr::time_point seit{};
  bool besetzt = false;  // answered every look since seit
  while (!over_locked()) {
    const SocketState jetzt = socket.look(reason);
    if (jetzt == SocketState::AdapterFault) return jetzt;
    // An empty socket is accepted at the first empty look, with no settle time.
    if (jetzt == want && want == SocketState::Empty) return jetzt;
    if (jetzt == SocketState::Occupied && want == SocketState::Occupied) {
      if (!besetzt) seit = Uhr::now();
      besetzt = true;
      if (Uhr::now() - seit >= job_.timing.settle) return jetzt;
    } else {
      besetzt = false;
    }
    socket.pause(job_.timing.interval);
  }
  // Nothing is returned when the batch is over, whether it was stopped, the count was reached, or
  // the counter or log failed.
  return std::nullopt;
}

// A chip is done: its event, its row in the log, the counts. False when its loop ends here (its
// adapter failed, the count is reached, the log cannot be written).
bool Batch::finish(const BatchChip& chip, const Protokollzeile& row) {
  // The whole finish runs under one lock, so counts, the chip_done event and log rows stay in the
  // same order across adapters.
  std::lock_guard<std::mutex> halten(mutex_);
  (chip.good() ? counts_.good : counts_.bad) += 1;
  if (events_.chip_done) events_.chip_done(chip);
  if (job_.log) {
    std::string fehler;
    if (!job_.log->schreiben(row, fehler)) {
      if (events_.log_failed) events_.log_failed(fehler);
      ended_ = true;
      counts_.ended_by_error = true;
      return false;
    }
  }
  // The reason is left empty because the chip's messages already told it. Only this socket's loop
  // ends.
  if (chip.outcome == ChipOutcome::AdapterFault) {
    adapter_failed(chip.socket, std::nullopt);
    return false;
  }
  // Reaching the count ends this loop here; the other loops see over() while they wait.
  return !counted();
}

void Batch::loop(BatchSocket& socket) {
  const std::string name = socket.name();
  std::string reason;
  for (;;) {
    const std::optional<SocketState> da = wait(socket, name, SocketState::Occupied, reason);
    if (!da) return;
    if (*da == SocketState::AdapterFault) {
      std::lock_guard<std::mutex> halten(mutex_);
      return adapter_failed(name, reason);
    }
    long nummer = 0;
    {
      std::lock_guard<std::mutex> halten(mutex_);
      // Checking over() and taking the number under one lock means two sockets with a count of 3
      // can never begin a fourth chip.
      if (over()) return;
      nummer = ++begun_;
    }
    // Each chip gets its own copy, so the serial bytes never touch the shared job image.
    std::vector<uint8_t> bild = job_.image;
    std::optional<uint64_t> serial;
    if (job_.serial && job_.counter) {
      const Serienfeld& feld = *job_.serial;
      const Serienzaehler::Nummer n = job_.counter->nehmen(serien_hoechstwert(feld));
      if (n.stand != Serienzaehler::Stand::Genommen) {
        std::lock_guard<std::mutex> halten(mutex_);
        if (events_.counter_failed) events_.counter_failed(name, n);
        // No chip is burnt under this number, so it is handed back before the whole batch ends.
        --begun_;
        ended_ = true;
        counts_.ended_by_error = true;
        return;
      }
      serial = n.wert;
      const std::string bytes = serien_bytes(feld, n.wert);
      // This relies on the image reaching the end of the field, as take_serial_field arranges.
      std::copy(bytes.begin(), bytes.end(), bild.begin() + feld.adresse);
    }
    if (events_.chip_started) {
      std::lock_guard<std::mutex> halten(mutex_);
      events_.chip_started(name, nummer, serial);
    }

    // The seconds measure only the burn and the building of its results, not the wait for the
    // chip.
    const auto anfang = std::chrono::steady_clock::now();
    ChipBurn b = socket.burn(bild, job_.ranges);
    BatchChip chip{.number = nummer,
                   .socket = name,
                   .serial = serial,
                   .outcome = chip_outcome(b.result),
                   .messages = std::move(b.messages)};
    Protokollzeile zeile{.zeit = std::time(nullptr),
                         .adapter = name,
                         .ic_typ = socket.chip_type(),
                         .seriennummer = serial,
                         .crc = b.crc,
                         .seiten = b.pages,
                         .ergebnis = std::string(log_word(chip.outcome))};
    // A first differing address is logged only for a verify failure.
    if (b.result.kind == OperationResult::Kind::Differs) zeile.erste_abweichung = b.result.address;
    zeile.sekunden =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count();
    chip.seconds = zeile.sekunden;

    if (!finish(chip, zeile)) return;
    // The chip is taken out before the next one is looked for.
    const std::optional<SocketState> leer = wait(socket, name, SocketState::Empty, reason);
    if (!leer) return;
    if (*leer == SocketState::AdapterFault) {
      std::lock_guard<std::mutex> halten(mutex_);
      return adapter_failed(name, reason);
    }
  }
}

}  // namespace

BatchCounts run_batch(const BatchJob& job, std::span<BatchSocket* const> sockets,
                      const BatchEvents& events, const std::function<bool()>& stop) {
  Batch batch(job, events, stop);
  if (!sockets.empty()) {
    std::vector<std::thread> threads;
    // The other sockets get their own threads and sockets[0] runs in the caller. All threads are
    // joined before the counts are read, so finished comes after the last chip. An empty span
    // still reports zero counts.
    for (std::size_t i = 1; i < sockets.size(); ++i)
      threads.emplace_back([&batch, socket = sockets[i]] { batch.loop(*socket); });
    batch.loop(*sockets[0]);
    for (std::thread& t : threads)
      t.join();
  }
  const BatchCounts counts = batch.counts();
  if (events.finished) events.finished(counts);
  return counts;
}

}  // namespace zub
