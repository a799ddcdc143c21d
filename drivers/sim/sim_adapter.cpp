// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/sim/sim_adapter.h"

#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "ports/wiring.h"

namespace zub {

namespace {

std::string hex2(uint8_t b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

}  // namespace

// --- events -------------------------------------------------------------------------------

std::string kompakt(const BusEvent& e) {
  switch (e.kind) {
    case BusEvent::Kind::Start:
      return "S";
    case BusEvent::Kind::RepeatedStart:
      return "Sr";
    case BusEvent::Kind::Stop:
      return "P";
    case BusEvent::Kind::ByteToChip:
      return hex2(e.byte) + (e.ack ? "+" : "-");
    case BusEvent::Kind::ByteFromChip:
      return "<" + hex2(e.byte) + (e.ack ? "+" : "-");
    case BusEvent::Kind::Violation:
      return "!(" + e.what + ")";
  }
  // Reached only by a kind outside the enumerators.
  return "?";
}

// Blank-separated, none leading or trailing; an empty trace gives an empty string.
std::string kompakt(const std::deque<BusEvent>& trace) {
  std::string s;
  for (const BusEvent& e : trace) {
    if (!s.empty()) s += ' ';
    s += kompakt(e);
  }
  return s;
}

std::ostream& operator<<(std::ostream& os, const BusEvent& e) {
  return os << kompakt(e) << " @"
            << std::chrono::duration_cast<std::chrono::microseconds>(e.at).count() << "us";
}

// --- the chip's wire side ----------------------------------------------------------------

void WireFraming::start_condition(Clock::duration now) {
  // Zero or one clock into a byte passes without a violation; from the second clock on, the byte
  // is broken off.
  if ((phase_ == Phase::Receive || phase_ == Phase::Transmit) && bits_ >= 2)
    chip_.violation("start inside a byte after " + std::to_string(bits_) + " bits");
  sda_out_ = true;
  bits_ = 0;
  shift_ = 0;
  ignored_clocks_ = 0;
  clocking_noted_ = false;
  // The chip model decides: false leaves the chip in Ignore until the next start.
  phase_ = chip_.start(now) ? Phase::Receive : Phase::Ignore;
}

void WireFraming::stop_condition(Clock::duration now) {
  if (phase_ == Phase::Receive && bits_ >= 2) {
    // Inside data bytes the chip's pending write is discarded; inside an address byte the stop is
    // only reported.
    if (chip_.in_data()) {
      chip_.violation("stop inside a data byte after " + std::to_string(bits_) +
                      " bits: write not started");
      chip_.discard();
    } else {
      chip_.violation("stop inside an address byte after " + std::to_string(bits_) + " bits");
    }
  } else if (phase_ == Phase::Transmit && bits_ >= 2) {
    chip_.violation("stop while the chip sends a byte");
  }
  // The chip hears every stop, whatever the phase.
  chip_.stop(now);
  phase_ = Phase::Idle;
  sda_out_ = true;
  bits_ = 0;
}

void WireFraming::scl_rising(bool sda) {
  switch (phase_) {
    case Phase::Receive:
      ++bits_;
      // MSB first: clocks carrying 1,0,1,0,0,0,0,0 leave shift_ at 0xA0.
      if (bits_ <= 8) shift_ = static_cast<uint8_t>((shift_ << 1) | (sda ? 1 : 0));
      break;
    case Phase::Transmit:
      ++bits_;
      break;
    case Phase::AckIn:
      // A low wire on the ninth clock is the master's acknowledge; bits_ reaches 9, which
      // scl_falling waits for.
      master_acked_ = !sda;
      ++bits_;
      break;
    case Phase::Ignore:
      // Eight address bits, the acknowledge clock and the rise before a start or stop are the
      // polling a master does; more means it clocks a chip that did not answer.
      if (++ignored_clocks_ > 10 && !clocking_noted_) {
        clocking_noted_ = true;
        chip_.violation("clocking on after no acknowledge from the chip");
      }
      break;
    case Phase::Idle:
    case Phase::AckOut:
      break;
  }
}

void WireFraming::scl_falling() {
  switch (phase_) {
    case Phase::Receive:
      // Handed over on the eighth falling edge, so the chip's acknowledge is on the wire while the
      // clock is low.
      if (bits_ == 8) byte_received(shift_);
      break;
    case Phase::AckOut:
      // The acknowledge clock has ended: the chip sends its next byte when reading, otherwise
      // takes another in.
      sda_out_ = true;
      bits_ = 0;
      shift_ = 0;
      if (chip_.reading()) {
        load_transmit();
      } else {
        phase_ = Phase::Receive;
      }
      break;
    case Phase::Transmit:
      if (bits_ >= 8) {
        sda_out_ = true;
        phase_ = Phase::AckIn;
      } else {
        // One bit per low clock, MSB first: with out_ 0x41 and bits_ 1 the wire gets bit 6, a 1.
        sda_out_ = (out_ >> (7 - bits_)) & 1;
      }
      break;
    case Phase::AckIn:
      if (bits_ < 9) break;  // the acknowledge clock has not come yet
      if (master_acked_) {
        load_transmit();
      } else {
        // The master's no-acknowledge ends the read; the chip waits for the stop.
        phase_ = Phase::Ignore;
        ignored_clocks_ = 9;
      }
      break;
    case Phase::Idle:
    case Phase::Ignore:
      break;
  }
}

void WireFraming::load_transmit() {
  // No byte to send: release the wire and stop listening, as after a no-acknowledge.
  const std::optional<uint8_t> out = chip_.transmit();
  if (!out) {
    sda_out_ = true;
    phase_ = Phase::Ignore;
    ignored_clocks_ = 9;
    return;
  }
  out_ = *out;
  bits_ = 0;
  phase_ = Phase::Transmit;
  sda_out_ = (out_ & 0x80) != 0;
}

void WireFraming::byte_received(uint8_t b) {
  // Accepted: pull the wire low for the acknowledge clock. Refused: Ignore counts on from the
  // eight clocks already seen.
  if (chip_.receive(b)) {
    sda_out_ = false;
    phase_ = Phase::AckOut;
  } else {
    phase_ = Phase::Ignore;
    ignored_clocks_ = bits_;
  }
}

// --- adapter ------------------------------------------------------------------------------

SimulatedAdapter::SimulatedAdapter(int32_t base, SimulatedChip chip, Clock& clock)
    : base_(base), chip_(std::move(chip)), framing_(chip_), clock_(clock) {}

SimulatedAdapter::SimulatedAdapter(int32_t base, SimulatedChip chip, Clock& clock,
                                   SimOptions options)
    : SimulatedAdapter(base, std::move(chip), clock) {
  // The given options replace the chip's own after delegation has built chip, socket and framing.
  chip_.options() = std::move(options);
}

SimulatedAdapter::~SimulatedAdapter() = default;

std::unique_ptr<SimulatedAdapter> SimulatedAdapter::oeffnen(int32_t base,
                                                            const std::filesystem::path& image,
                                                            Clock& clock, const SimOptions& options,
                                                            std::string& fehler) {
  // A failed image gives nullptr with laden's message in fehler, before any adapter exists.
  std::optional<SimulatedChip> chip = SimulatedChip::laden(image, fehler, options);
  if (!chip) return nullptr;
  return std::make_unique<SimulatedAdapter>(base, std::move(*chip), clock);
}

bool SimulatedAdapter::scl() const {
  return !opt().adapter_present || (daten_ & kZubAdapter.scl.mask) != 0;
}

bool SimulatedAdapter::sda() const {
  if (!opt().adapter_present) return true;
  const bool chip_out = opt().chip_present ? framing_.sda_out() : true;
  // Open drain: the wire is low when the master's control bit or the chip pulls it; a missing chip
  // never pulls.
  return (steuer_ & kZubAdapter.sda_out.mask) != 0 && chip_out;
}

uint8_t SimulatedAdapter::status_sda_high() const {
  return static_cast<uint8_t>(opt().status_idle | kZubAdapter.sda_in.mask);
}

uint8_t SimulatedAdapter::status_sda_low() const {
  return opt().adapter_present ? static_cast<uint8_t>(opt().status_idle & ~kZubAdapter.sda_in.mask)
                               : status_sda_high();
}

uint8_t SimulatedAdapter::lesen(int32_t adresse) {
  clock_.port_access();
  if (adresse == base_ + kZubAdapter.scl.offset) return daten_;
  if (adresse == base_ + kZubAdapter.sda_out.offset) return steuer_;
  if (adresse != base_ + kZubAdapter.sda_in.offset) return kKeinPort;
  // Without the adapter the status always reads as the line high.
  if (!opt().adapter_present) return status_sda_high();
  uint8_t s = sda() ? status_sda_high() : status_sda_low();
  if (opt().status_noise) {
    noise_ = !noise_;
    // With status_noise every second status read has bit 0x08 flipped, whatever the line.
    if (noise_) s ^= 0x08;
  }
  return s;
}

void SimulatedAdapter::schreiben(int32_t adresse, uint8_t wert) {
  clock_.port_access();
  const bool scl_reg = adresse == base_ + kZubAdapter.scl.offset;
  // The status register takes nothing.
  if (!scl_reg && adresse != base_ + kZubAdapter.sda_out.offset) return;
  // Sampled before the store so lines_changed can tell which edge the write made; without an
  // adapter nothing reaches chip or monitor.
  const bool scl_before = scl();
  const bool sda_before = sda();
  (scl_reg ? daten_ : steuer_) = wert;
  if (opt().adapter_present) lines_changed(scl_before, sda_before);
}

void SimulatedAdapter::lines_changed(bool scl_before, bool sda_before) {
  const bool scl_now = scl();
  const bool sda_now = sda();
  // A clock edge wins: a write that moves clock and data together is seen as a clock edge only,
  // never as a start or stop.
  if (scl_now != scl_before) {
    if (scl_now) {
      monitor_rising(sda_now);
      if (opt().chip_present) framing_.scl_rising(sda_now);
    } else {
      // The chip sets its output only while the clock is low, so its change here is no start
      // or stop.
      if (opt().chip_present) framing_.scl_falling();
    }
  } else if (sda_now != sda_before && scl_now) {
    // Data falling while the clock is high is a start, rising a stop.
    const bool start = !sda_now;
    monitor_condition(start);
    if (opt().chip_present) {
      // Only the conditions need the time (the write cycle): a clock reading per access would
      // lengthen every bit on the real clock.
      const Clock::duration now = clock_.now();
      if (start)
        framing_.start_condition(now);
      else
        framing_.stop_condition(now);
    }
  }
  // Violations raised by this write enter the trace right after its edge.
  flush_violations();
}

void SimulatedAdapter::monitor_rising(bool sda) {
  if (!in_transaction_) return;
  ++mon_bits_;
  // Decoded whether or not a chip is present: eight data bits, then the ninth clock's wire level
  // as the acknowledge.
  if (mon_bits_ <= 8) {
    mon_byte_ = static_cast<uint8_t>((mon_byte_ << 1) | (sda ? 1 : 0));
    return;
  }
  BusEvent e;
  e.byte = mon_byte_;
  e.ack = !sda;
  if (opt().trace_limit > 0) e.at = clock_.now();
  if (mon_first_) {
    e.kind = BusEvent::Kind::ByteToChip;
    // The first byte is the address: acknowledged with its low bit set (A1+), later bytes count as
    // from the chip.
    mon_reading_ = e.ack && (mon_byte_ & 1) != 0;
    mon_first_ = false;
  } else {
    e.kind = mon_reading_ ? BusEvent::Kind::ByteFromChip : BusEvent::Kind::ByteToChip;
  }
  record(std::move(e));
  mon_bits_ = 0;
  mon_byte_ = 0;
}

void SimulatedAdapter::monitor_condition(bool start) {
  BusEvent e;
  e.at = clock_.now();
  if (start) {
    e.kind = in_transaction_ ? BusEvent::Kind::RepeatedStart : BusEvent::Kind::Start;
    in_transaction_ = true;
  } else {
    // A stop without a start is not recorded.
    if (!in_transaction_) return;
    e.kind = BusEvent::Kind::Stop;
    in_transaction_ = false;
  }
  // Start or stop, the next byte is an address again.
  mon_bits_ = 0;
  mon_byte_ = 0;
  mon_first_ = true;
  mon_reading_ = false;
  record(std::move(e));
}

void SimulatedAdapter::flush_violations() {
  for (std::string& what : chip_.take_violations()) {
    // Counted even when trace_limit 0 keeps no events.
    ++violation_count_;
    BusEvent e;
    e.kind = BusEvent::Kind::Violation;
    e.what = std::move(what);
    e.at = clock_.now();
    record(std::move(e));
  }
}

void SimulatedAdapter::record(BusEvent e) {
  if (opt().trace_limit == 0) return;
  trace_.push_back(std::move(e));
  // With trace_limit 3, a fourth event drops the oldest.
  while (trace_.size() > opt().trace_limit)
    trace_.pop_front();
}

std::string SimulatedAdapter::Socket::choose_chip(std::string_view ic_typ) {
  const IcTyp* typ = ic_typ_suchen(ic_typ);
  // An unknown type or a failed wachsen gives an empty string; a successful one that left a
  // message returns it.
  if (!typ) return {};
  std::string fehler;
  if (!chip_.wachsen(*typ, fehler)) return {};
  if (!fehler.empty()) return fehler;
  const std::filesystem::path& datei = chip_.file();
  // Otherwise the growth message, prefixed by the image path when the chip has a file.
  return (datei.empty() ? std::string() : datei.string() + ": ") +
         std::string(meldung::kAbbildVergroessert) + " " +
         fill(tr("%s (%s Byte)"), {typ->name, std::to_string(typ->bytes)});
}

}  // namespace zub
