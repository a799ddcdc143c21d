#include "ports/sim_adapter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "chips/ic_typen.h"
#include "common/meldungen.h"

namespace zub {

namespace {

std::string hex2(uint8_t b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

std::string mit_datei(const std::filesystem::path& file, std::string_view meldung) {
  return file.string() + ": " + std::string(meldung);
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
  return "?";
}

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

// --- chip ---------------------------------------------------------------------------------

bool SimulatedChip::gueltige_groesse(std::size_t bytes) {
  for (const IcTyp& t : kIcTypen)
    if (static_cast<std::size_t>(t.bytes) == bytes) return true;
  return false;
}

SimulatedChip::SimulatedChip(std::vector<uint8_t> image, std::filesystem::path file)
    : image_(std::move(image)), file_(std::move(file)) {
  if (!gueltige_groesse(image_.size()))
    throw std::invalid_argument("image size is not one of a 24C01..24C16");
}

std::string_view SimulatedChip::typ() const {
  for (const IcTyp& t : kIcTypen)
    if (static_cast<std::size_t>(t.bytes) == image_.size()) return t.name;
  return {};
}

std::optional<SimulatedChip> SimulatedChip::laden(const std::filesystem::path& file,
                                                  std::string& fehler) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    if (ec) {
      fehler = mit_datei(file, meldung::kAbbildNichtLesbar);
      return std::nullopt;
    }
    SimulatedChip chip(std::vector<uint8_t>(2048, 0xFF), file);
    if (!chip.speichern(fehler)) return std::nullopt;
    return chip;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    fehler = mit_datei(file, meldung::kAbbildNichtLesbar);
    return std::nullopt;
  }
  // Read at most one byte beyond the largest chip, so a huge file is refused without loading it.
  std::vector<uint8_t> image(kMaxBytes + 1);
  in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (in.bad()) {
    fehler = mit_datei(file, meldung::kAbbildNichtLesbar);
    return std::nullopt;
  }
  image.resize(static_cast<std::size_t>(in.gcount()));
  if (!gueltige_groesse(image.size())) {
    fehler = mit_datei(file, meldung::kAbbildGroesse);
    return std::nullopt;
  }
  return SimulatedChip(std::move(image), file);
}

// Only the bytes of the page go to the file, in place: a whole-file rewrite per byte would
// cost about a millisecond, longer than the write cycle itself, and slow a burn down.
void SimulatedChip::seite_speichern() {
  if (file_.empty()) return;
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = fd >= 0;
  for (const auto& entry : page_) {
    if (!ok) break;
    const uint8_t wert = image_[entry.first];
    ok = ::pwrite(fd, &wert, 1, static_cast<off_t>(entry.first)) == 1;
  }
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (ok) {
    save_error_.clear();
  } else {
    save_error_ = mit_datei(file_, meldung::kAbbildNichtSchreibbar);
  }
}

bool SimulatedChip::speichern(std::string& fehler) const {
  if (file_.empty()) return true;
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  bool ok = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(reinterpret_cast<const char*>(image_.data()),
                static_cast<std::streamsize>(image_.size()));
      out.close();
      ok = !out.fail();
    }
  }
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(tmp, file_, ec);
    ok = !ec;
  }
  if (!ok) {
    std::filesystem::remove(tmp, ec);
    fehler = mit_datei(file_, meldung::kAbbildNichtSchreibbar);
    save_error_ = fehler;
    return false;
  }
  save_error_.clear();
  return true;
}

bool SimulatedChip::dead() const {
  return opt_->dead_after_bytes && served_ >= *opt_->dead_after_bytes;
}

void SimulatedChip::violation(std::string what, Clock::duration now) {
  violations_->emplace_back(now, std::move(what));
}

void SimulatedChip::start_condition(Clock::duration now) {
  if ((phase_ == Phase::Receive || phase_ == Phase::Transmit) && bits_ >= 2)
    violation("start inside a byte after " + std::to_string(bits_) + " bits", now);
  if (!page_.empty()) {
    violation(
        "start before the stop of a write: " + std::to_string(page_.size()) + " data bytes dropped",
        now);
    page_.clear();
  }
  sda_out_ = true;
  bits_ = 0;
  shift_ = 0;
  ignored_clocks_ = 0;
  clocking_noted_ = false;
  // A chip in its write cycle or out of order misses the start and everything up to the next.
  if (busy(now) || dead()) {
    phase_ = Phase::Ignore;
    return;
  }
  phase_ = Phase::Receive;
  target_ = Target::Device;
}

void SimulatedChip::stop_condition(Clock::duration now) {
  if (phase_ == Phase::Receive && bits_ >= 2) {
    if (target_ == Target::Data) {
      violation(
          "stop inside a data byte after " + std::to_string(bits_) + " bits: write not started",
          now);
      page_.clear();
    } else {
      violation("stop inside an address byte after " + std::to_string(bits_) + " bits", now);
    }
  } else if (phase_ == Phase::Transmit && bits_ >= 2) {
    violation("stop while the chip sends a byte", now);
  }
  if (!page_.empty()) {
    // The write cycle begins at the stop; until it ends the chip answers nothing. The image
    // file takes the bytes at once, so nothing the chip has accepted is lost if the program
    // ends or is killed before its next port access.
    for (const auto& [adresse, wert] : page_)
      image_[adresse] = wert;
    busy_until_ = now + opt_->write_cycle;
    seite_speichern();
    page_.clear();
  }
  phase_ = Phase::Idle;
  sda_out_ = true;
  bits_ = 0;
}

void SimulatedChip::scl_rising(bool sda, Clock::duration now) {
  switch (phase_) {
    case Phase::Receive:
      ++bits_;
      if (bits_ <= 8) shift_ = static_cast<uint8_t>((shift_ << 1) | (sda ? 1 : 0));
      break;
    case Phase::Transmit:
      ++bits_;
      break;
    case Phase::AckIn:
      master_acked_ = !sda;
      ++bits_;
      break;
    case Phase::Ignore:
      // Eight address bits, the acknowledge clock and the rise before a start or stop are the
      // polling a master does; more means it clocks a chip that did not answer.
      if (++ignored_clocks_ > 10 && !clocking_noted_) {
        clocking_noted_ = true;
        violation("clocking on after no acknowledge from the chip", now);
      }
      break;
    case Phase::Idle:
    case Phase::AckOut:
      break;
  }
}

void SimulatedChip::scl_falling() {
  switch (phase_) {
    case Phase::Receive:
      if (bits_ == 8) byte_received(shift_);
      break;
    case Phase::AckOut:
      sda_out_ = true;
      bits_ = 0;
      shift_ = 0;
      if (read_mode_) {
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

void SimulatedChip::load_transmit() {
  if (dead()) {
    sda_out_ = true;
    phase_ = Phase::Ignore;
    ignored_clocks_ = 9;
    return;
  }
  out_ = image_[counter_];
  ++served_;
  counter_ = static_cast<uint16_t>((counter_ + 1) % image_.size());
  bits_ = 0;
  phase_ = Phase::Transmit;
  sda_out_ = (out_ & 0x80) != 0;
}

void SimulatedChip::byte_received(uint8_t b) {
  bool ack = false;
  switch (target_) {
    case Target::Device: {
      // The fixed device code 1010; the next three bits select the 256-byte block on the types
      // that have several, and are don't-care on the others.
      if ((b >> 4) == 0xA && !dead()) {
        const auto block_mask =
            static_cast<uint16_t>(image_.size() > 256 ? image_.size() / 256 - 1 : 0);
        block_ = static_cast<uint16_t>((((b >> 1) & 7) & block_mask) << 8);
        read_mode_ = (b & 1) != 0;
        if (read_mode_) counter_ = static_cast<uint16_t>(block_ | (counter_ & 0xFF));
        counter_ = static_cast<uint16_t>(counter_ % image_.size());
        target_ = Target::Word;
        ack = true;
      }
      break;
    }
    case Target::Word:
      if (!dead()) {
        const uint16_t word_mask = image_.size() < 256 ? 0x7F : 0xFF;
        counter_ = static_cast<uint16_t>(block_ | (b & word_mask));
        target_ = Target::Data;
        ack = true;
      }
      break;
    case Target::Data:
      if (!opt_->no_data_ack && !dead()) {
        bool replaced = false;
        for (auto& entry : page_)
          if (entry.first == counter_) {
            entry.second = b;
            replaced = true;
          }
        if (!replaced) page_.emplace_back(counter_, b);
        ++served_;
        // Within a page only the low address bits count up: beyond the page end the write rolls
        // over to the page's first byte.
        const uint16_t page = static_cast<uint16_t>(page_size());
        counter_ = static_cast<uint16_t>((counter_ & ~(page - 1)) | ((counter_ + 1) & (page - 1)));
        ack = true;
      }
      break;
  }
  if (ack) {
    sda_out_ = false;
    phase_ = Phase::AckOut;
  } else {
    phase_ = Phase::Ignore;
    ignored_clocks_ = bits_;
  }
}

// --- adapter ------------------------------------------------------------------------------

SimulatedAdapter::SimulatedAdapter(int32_t base, SimulatedChip chip, Clock& clock,
                                   SimOptions options)
    : base_(base), chip_(std::move(chip)), clock_(clock), opt_(options) {
  chip_.opt_ = &opt_;
  chip_.violations_ = &chip_violations_;
}

SimulatedAdapter::~SimulatedAdapter() = default;

std::unique_ptr<SimulatedAdapter> SimulatedAdapter::oeffnen(int32_t base,
                                                            const std::filesystem::path& image,
                                                            Clock& clock, const SimOptions& options,
                                                            std::string& fehler) {
  std::optional<SimulatedChip> chip = SimulatedChip::laden(image, fehler);
  if (!chip) return nullptr;
  return std::make_unique<SimulatedAdapter>(base, std::move(*chip), clock, options);
}

bool SimulatedAdapter::scl() const {
  return !opt_.adapter_present || (daten_ & 1) != 0;
}

bool SimulatedAdapter::sda() const {
  if (!opt_.adapter_present) return true;
  const bool chip_out = opt_.chip_present ? chip_.sda_out() : true;
  return (steuer_ & 1) != 0 && chip_out;
}

uint8_t SimulatedAdapter::status_sda_high() const {
  return static_cast<uint8_t>(opt_.status_idle | opt_.status_sda_bit);
}

uint8_t SimulatedAdapter::status_sda_low() const {
  return opt_.adapter_present ? static_cast<uint8_t>(opt_.status_idle & ~opt_.status_sda_bit)
                              : status_sda_high();
}

uint8_t SimulatedAdapter::lesen(int32_t adresse) {
  clock_.port_access();
  if (adresse == base_) return daten_;
  if (adresse == base_ + 2) return steuer_;
  if (adresse != base_ + 1) return kKeinPort;
  if (!opt_.adapter_present) return status_sda_high();
  uint8_t s = sda() ? status_sda_high() : status_sda_low();
  if (opt_.status_noise) {
    noise_ = !noise_;
    if (noise_) s ^= 0x08;
  }
  return s;
}

void SimulatedAdapter::schreiben(int32_t adresse, uint8_t wert) {
  clock_.port_access();
  if (adresse != base_ && adresse != base_ + 2) return;  // the status register takes nothing
  const bool scl_before = scl();
  const bool sda_before = sda();
  (adresse == base_ ? daten_ : steuer_) = wert;
  if (opt_.adapter_present) lines_changed(scl_before, sda_before);
}

void SimulatedAdapter::lines_changed(bool scl_before, bool sda_before) {
  const Clock::duration now = clock_.now();
  const bool scl_now = scl();
  const bool sda_now = sda();
  if (scl_now != scl_before) {
    if (scl_now) {
      monitor_rising(sda_now);
      if (opt_.chip_present) chip_.scl_rising(sda_now, now);
    } else {
      // The chip sets its output only while the clock is low, so its change here is no start
      // or stop.
      if (opt_.chip_present) chip_.scl_falling();
    }
  } else if (sda_now != sda_before && scl_now) {
    const bool start = !sda_now;
    monitor_condition(start);
    if (opt_.chip_present) {
      if (start)
        chip_.start_condition(now);
      else
        chip_.stop_condition(now);
    }
  }
  flush_violations();
}

void SimulatedAdapter::monitor_rising(bool sda) {
  if (!in_transaction_) return;
  ++mon_bits_;
  if (mon_bits_ <= 8) {
    mon_byte_ = static_cast<uint8_t>((mon_byte_ << 1) | (sda ? 1 : 0));
    return;
  }
  BusEvent e;
  e.byte = mon_byte_;
  e.ack = !sda;
  e.at = clock_.now();
  if (mon_first_) {
    e.kind = BusEvent::Kind::ByteToChip;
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
    if (!in_transaction_) return;
    e.kind = BusEvent::Kind::Stop;
    in_transaction_ = false;
  }
  mon_bits_ = 0;
  mon_byte_ = 0;
  mon_first_ = true;
  mon_reading_ = false;
  record(std::move(e));
}

void SimulatedAdapter::flush_violations() {
  for (auto& [at, what] : chip_violations_) {
    ++violation_count_;
    BusEvent e;
    e.kind = BusEvent::Kind::Violation;
    e.what = std::move(what);
    e.at = at;
    record(std::move(e));
  }
  chip_violations_.clear();
}

void SimulatedAdapter::record(BusEvent e) {
  if (opt_.trace_limit == 0) return;
  trace_.push_back(std::move(e));
  while (trace_.size() > opt_.trace_limit)
    trace_.pop_front();
}

}  // namespace zub
