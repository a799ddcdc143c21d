// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simulated_chip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "common/meldungen.h"

namespace zub {

namespace {

std::string mit_datei(const std::filesystem::path& file, std::string_view meldung) {
  return file.string() + ": " + std::string(meldung);
}

const IcTyp* typ_der_groesse(std::size_t bytes) {
  for (const IcTyp& t : kIcTypen)
    if (static_cast<std::size_t>(t.bytes) == bytes) return &t;
  return nullptr;
}

}  // namespace

bool SimulatedChip::gueltige_groesse(std::size_t bytes) {
  return typ_der_groesse(bytes) != nullptr;
}

SimulatedChip::SimulatedChip(std::vector<uint8_t> image, std::filesystem::path file,
                             SimOptions options)
    : image_(std::move(image)),
      typ_(typ_der_groesse(image_.size())),
      file_(std::move(file)),
      opt_(std::move(options)) {
  if (!typ_) throw std::invalid_argument("image size is not a chip's size");
}

namespace {

// The bytes of an image file, checked for a chip's size; nullopt with the message in fehler.
std::optional<std::vector<uint8_t>> bild_lesen(const std::filesystem::path& file,
                                               std::string& fehler) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    fehler = mit_datei(file, meldung::kAbbildNichtLesbar);
    return std::nullopt;
  }
  // Read at most one byte beyond the largest chip, so a huge file is refused without loading it.
  std::vector<uint8_t> image(static_cast<std::size_t>(kMaxBytes) + 1);
  in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (in.bad()) {
    fehler = mit_datei(file, meldung::kAbbildNichtLesbar);
    return std::nullopt;
  }
  image.resize(static_cast<std::size_t>(in.gcount()));
  if (!SimulatedChip::gueltige_groesse(image.size())) {
    fehler = mit_datei(file, meldung::kAbbildGroesse);
    return std::nullopt;
  }
  return image;
}

}  // namespace

std::optional<SimulatedChip> SimulatedChip::laden(const std::filesystem::path& file,
                                                  std::string& fehler, SimOptions options) {
  std::error_code ec;
  // A chip of a named type is that type's size; a new image is blank, as a new chip is.
  const std::size_t neu = options.typ ? static_cast<std::size_t>(options.typ->bytes) : 2048;
  if (!std::filesystem::exists(file, ec)) {
    if (ec) {
      fehler = mit_datei(file, meldung::kAbbildNichtLesbar);
      return std::nullopt;
    }
    SimulatedChip chip(std::vector<uint8_t>(neu, 0xFF), file, options);
    // An empty socket stays empty until a file puts a chip in.
    if (options.socket) {
      chip.im_sockel_ = false;
      return chip;
    }
    if (!chip.speichern(fehler)) return std::nullopt;
    return chip;
  }
  std::optional<std::vector<uint8_t>> gelesen = bild_lesen(file, fehler);
  if (!gelesen) return std::nullopt;
  std::vector<uint8_t> image = std::move(*gelesen);
  if (options.socket) {
    SimulatedChip chip(std::vector<uint8_t>(neu, 0xFF), file, options);
    chip.im_sockel_ = false;
    chip.sockel_pruefen();
    return chip;
  }
  if (options.typ && image.size() != neu) {
    // A smaller image grows to the named type as a blank chip is; a larger one is never cut.
    if (image.size() > neu) {
      fehler =
          mit_datei(file, meldung::kAbbildGroesserAlsTyp) + " " + std::string(options.typ->name);
      return std::nullopt;
    }
    image.resize(neu, 0xFF);
    SimulatedChip chip(std::move(image), file, options);
    if (!chip.speichern(fehler)) return std::nullopt;
    return chip;
  }
  return SimulatedChip(std::move(image), file, options);
}

bool SimulatedChip::wachsen(const IcTyp& typ, std::string& fehler) {
  const auto bytes = static_cast<std::size_t>(typ.bytes);
  // Every chip put into a socket later grows as this one does.
  if (opt_.socket) gewaehlt_ = &typ;
  // A chip of a named type stays what it is, whatever type the user chooses.
  if (opt_.typ || bytes <= image_.size() || !im_sockel_) return false;
  const std::size_t alt = image_.size();
  image_.resize(bytes, 0xFF);
  typ_ = typ_der_groesse(bytes);
  counter_ = 0;
  // The file grows in place, so it keeps its identity: a lock another command holds on it, its
  // links, owner and mode. A failed save leaves fehler set and the chip silent (save_error).
  speichern_ab(alt, fehler);
  return true;
}

// Only the bytes of the page go to the file, in place: a whole-file rewrite per page would
// cost about a millisecond, a good part of the write cycle itself, and slow a burn down.
void SimulatedChip::seite_speichern() {
  if (file_.empty()) return;
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = fd >= 0;
  for (const auto& entry : page_) {
    if (!ok) break;
    const uint8_t wert = image_[entry.first];
    ok = ::pwrite(fd, &wert, 1, static_cast<off_t>(entry.first)) == 1;
  }
  if (fd >= 0) eigene_schrift(fd);
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (ok) {
    save_error_.clear();
  } else {
    save_error_ = mit_datei(file_, meldung::kAbbildNichtSchreibbar);
  }
}

bool SimulatedChip::speichern(std::string& fehler) const {
  return speichern_ab(0, fehler);
}

// The bytes from ab on go into the file itself, through a symbolic link to its target, never
// into a new file renamed over it. A write that fails (a full disk) cuts the file back to the
// size it had, so it stays an image of the chip it was.
bool SimulatedChip::speichern_ab(std::size_t ab, std::string& fehler) const {
  if (file_.empty()) return true;
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  int fehlernummer = fd < 0 ? errno : 0;
  struct stat st {};
  const off_t vorher = fd >= 0 && ::fstat(fd, &st) == 0 ? st.st_size : 0;
  for (std::size_t i = ab; fd >= 0 && fehlernummer == 0 && i < image_.size();) {
    const ssize_t n = ::pwrite(fd, image_.data() + i, image_.size() - i, static_cast<off_t>(i));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      fehlernummer = n < 0 ? errno : ENOSPC;
    else
      i += static_cast<std::size_t>(n);
  }
  if (fd >= 0 && fehlernummer == 0 && ::fsync(fd) != 0) fehlernummer = errno;
  if (fd >= 0) eigene_schrift(fd);
  if (fd >= 0 && fehlernummer != 0 && ::ftruncate(fd, vorher) != 0) {
    // Cut back after a failure; should that fail too, the message already says so.
  }
  if (fd >= 0 && ::close(fd) != 0 && fehlernummer == 0) fehlernummer = errno;
  if (fehlernummer != 0) {
    fehler = mit_datei(file_, meldung::kAbbildNichtSchreibbar);
    save_error_ = fehler;
    return false;
  }
  save_error_.clear();
  return true;
}

SimulatedChip::Kennung SimulatedChip::kennung_von(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_ctim.tv_sec), static_cast<int64_t>(st.st_ctim.tv_nsec)};
}

// The socket's chip wrote its file: the file is still the same chip.
void SimulatedChip::eigene_schrift(int fd) const {
  struct stat st {};
  if (opt_.socket && kennung_ && ::fstat(fd, &st) == 0 && st.st_dev == kennung_->dev &&
      st.st_ino == kennung_->ino)
    kennung_ = kennung_von(st);
}

void SimulatedChip::sockel_pruefen() {
  struct stat st {};
  const bool da = ::stat(file_.c_str(), &st) == 0;
  const std::optional<Kennung> kennung = da ? std::optional(kennung_von(st)) : std::nullopt;
  if (kennung && kennung == kennung_) return;
  // Taken out, or changed for another since the last look: out now, the new one in next time.
  if (!kennung || (im_sockel_ && kennung_)) {
    im_sockel_ = false;
    kennung_.reset();
    return;
  }
  kennung_ = kennung;
  std::string fehler;
  std::optional<std::vector<uint8_t>> image = bild_lesen(file_, fehler);
  const std::size_t geladen = image ? image->size() : 0;
  if (image && opt_.typ && image->size() < static_cast<std::size_t>(opt_.typ->bytes))
    image->resize(static_cast<std::size_t>(opt_.typ->bytes), 0xFF);
  if (!image || (opt_.typ && image->size() != static_cast<std::size_t>(opt_.typ->bytes))) {
    // A chip that is no chip (a file of another size) never answers.
    violation(image ? mit_datei(file_, meldung::kAbbildGroesserAlsTyp) : fehler);
    return;
  }
  image_ = std::move(*image);
  typ_ = typ_der_groesse(image_.size());
  counter_ = 0;
  served_ = 0;
  busy_until_ = Clock::duration{0};
  page_.clear();
  save_error_.clear();
  im_sockel_ = true;
  // An image nobody may write is a chip with its WP pin high.
  sockel_wp_ = (st.st_mode & 0222) == 0;
  if (gewaehlt_ && !opt_.typ && static_cast<std::size_t>(gewaehlt_->bytes) > image_.size()) {
    image_.resize(static_cast<std::size_t>(gewaehlt_->bytes), 0xFF);
    typ_ = gewaehlt_;
  }
  // A chip that grew is saved grown, as the first one was.
  if (image_.size() != geladen) speichern_ab(geladen, fehler);
}

bool SimulatedChip::dead() const {
  return !opt_.chip_present || !im_sockel_ || !save_error_.empty() ||
         (opt_.dead_after_bytes && served_ >= *opt_.dead_after_bytes);
}

std::vector<std::string> SimulatedChip::take_violations() {
  return std::exchange(violations_, {});
}

bool SimulatedChip::start(Clock::duration now) {
  if (!page_.empty()) {
    violation("start before the stop of a write: " + std::to_string(page_.size()) +
              " data bytes dropped");
    page_.clear();
  }
  target_ = Target::Device;
  word_seen_ = 0;
  if (opt_.socket) sockel_pruefen();
  // A chip in its write cycle or out of order misses the start and everything up to the next.
  return !busy(now) && !dead();
}

bool SimulatedChip::receive(uint8_t b) {
  if (dead()) return false;
  switch (target_) {
    case Target::Device: {
      // The fixed device code 1010; the next bits carry the address bits above the word address
      // on the types that have them. The rest are don't-care on the one-byte-address types and
      // must match the chip-select pins on the others.
      const uint32_t high_mask = (1u << typ_->device_bits()) - 1;
      const uint32_t select = (b >> 1) & 7 & ~high_mask;
      const uint32_t pins = opt_.chip_select & 7u & ~high_mask;
      if ((b >> 4) != 0xA || (typ_->word_bytes > 1 && select != pins)) return false;
      high_ = ((b >> 1) & high_mask) << (8 * typ_->word_bytes);
      read_mode_ = (b & 1) != 0;
      // A current-address read goes on in the block the device address names.
      if (read_mode_) {
        const uint32_t word_mask = (1u << (8 * typ_->word_bytes)) - 1;
        counter_ = (high_ | (counter_ & word_mask)) % static_cast<uint32_t>(image_.size());
      }
      target_ = Target::Word;
      return true;
    }
    case Target::Word: {
      // The datasheets define the address counter for a complete word address only (a random
      // read is "a dummy write of the word address, then a repeated start"; the counter is
      // "loaded with the word address" when its bytes are acknowledged). A chip of
      // two word-address bytes that gets one and then a repeated start (a master that takes it
      // for a one-byte type) is taken to keep its old counter: the address goes into the counter
      // with its last byte. A one-byte type takes a second byte as data, into the page buffer,
      // which a repeated start drops and a stop writes (the write cycle begins at the stop).
      const uint32_t shift = 8u * static_cast<uint32_t>(typ_->word_bytes - 1 - word_seen_);
      if (word_seen_ == 0) word_address_ = high_;
      word_address_ |= static_cast<uint32_t>(b) << shift;
      if (++word_seen_ == typ_->word_bytes) {
        counter_ = word_address_ % static_cast<uint32_t>(image_.size());
        target_ = Target::Data;
      }
      return true;
    }
    case Target::Data: {
      if (opt_.no_data_ack) return false;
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
      const auto page = static_cast<uint32_t>(page_size());
      counter_ = (counter_ & ~(page - 1)) | ((counter_ + 1) & (page - 1));
      return true;
    }
  }
  return false;
}

std::optional<uint8_t> SimulatedChip::transmit() {
  if (dead()) return std::nullopt;
  const uint8_t out = image_[counter_];
  ++served_;
  counter_ = (counter_ + 1) % static_cast<uint32_t>(image_.size());
  return out;
}

void SimulatedChip::stop(Clock::duration now) {
  target_ = Target::Device;
  if (page_.empty()) return;
  // A write-protected chip has acknowledged every byte and stores none; it starts no write
  // cycle either.
  if (!opt_.write_protected && !sockel_wp_) {
    // The write cycle begins at the stop; until it ends the chip answers nothing. The image
    // file takes the bytes at once, so nothing the chip has accepted is lost if the program
    // ends or is killed before its next access.
    for (const auto& [adresse, wert] : page_)
      image_[adresse] = wert;
    busy_until_ = now + opt_.write_cycle;
    seite_speichern();
  }
  page_.clear();
}

}  // namespace zub
