// SPDX-License-Identifier: GPL-3.0-or-later
// A 24-series chip as its memory sees a transaction: device address with the block bits, word
// address, data into a page buffer that rolls over at the page end, the write cycle begun by the
// stop, and the address counter that reads run on. The bit framing of the wire (the simulated
// parallel-port adapter) and the transaction-level fakes of USB and kernel adapters all drive
// this one model, so every bus meets the same chip.
#pragma once

#include <sys/stat.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chips/ic_typen.h"
#include "common/clock.h"
#include "sim/sim_options.h"

namespace zub {

class SimulatedChip {
 public:
  // image.size() must be a chip's size (std::invalid_argument otherwise). Without a file the chip
  // lives in memory only.
  explicit SimulatedChip(std::vector<uint8_t> image, std::filesystem::path file = {},
                         SimOptions options = {});

  // Loads the image file; a missing file is created as a blank 24C16 (2048 bytes of 0xFF), except
  // in a socket, which is then empty. Files of any chip's size are taken, up to the largest.
  // nullopt with a message in fehler when the file cannot be read or created or has a size no
  // chip has.
  static std::optional<SimulatedChip> laden(const std::filesystem::path& file, std::string& fehler,
                                            SimOptions options = {});
  static bool gueltige_groesse(std::size_t bytes);

  const std::vector<uint8_t>& image() const { return image_; }
  std::size_t size() const { return image_.size(); }
  std::string_view typ() const { return typ_->name; }
  int page_size() const { return opt_.page_size.value_or(typ_->page_size); }
  const std::filesystem::path& file() const { return file_; }
  const SimOptions& options() const { return opt_; }
  SimOptions& options() { return opt_; }

  // The chip of type typ in the socket, as the user who chose it expects: a smaller image grows
  // to its size with 0xFF, as a blank chip is, and goes to its file; a larger one is never cut.
  // A chip whose type the options name (type=) never grows: it is what it is, and meets a master
  // that takes it for another type as such a chip does (see receive).
  // True when it grew; fehler holds a message when the grown image could not be saved.
  bool wachsen(const IcTyp& typ, std::string& fehler);

  // Writes the image into its file, in place (a missing file is created). True without a file.
  bool speichern(std::string& fehler) const;
  // The last failed save's message, empty when all went well. A chip whose image could not be
  // saved stops answering, as a chip with a broken cell array would fail its next access.
  const std::string& save_error() const { return save_error_; }

  // In a socket: whether a chip is in it (as of the last start condition).
  bool im_sockel() const { return im_sockel_; }

  // True while a write cycle begun by a stop runs at time now.
  bool busy(Clock::duration now) const { return now < busy_until_; }
  // Bytes served so far (for dead_after_bytes).
  int bytes_served() const { return served_; }

  // --- one transaction, as any bus delivers it ---
  // A start condition: false when the chip does not listen to this transaction (absent, in its
  // write cycle, out of order); it then ignores everything up to the next start.
  bool start(Clock::duration now);
  // A byte to the chip after the start (device address, word address, data): its acknowledge.
  bool receive(uint8_t byte);
  // The next byte the chip sends in a read; nullopt when it stops driving the line.
  std::optional<uint8_t> transmit();
  // Whether the word address is complete, so that further bytes are data.
  bool in_data() const { return target_ == Target::Data; }
  // Whether the device address of this transaction had the read bit.
  bool reading() const { return read_mode_; }
  // A stop condition: the page buffer goes into the cells and the write cycle begins.
  void stop(Clock::duration now);
  // What a real chip would have rejected or ignored since the last call.
  std::vector<std::string> take_violations();
  // The framing reports what it saw inside bytes.
  void violation(std::string what) { violations_.push_back(std::move(what)); }
  // A write broken off inside a data byte: its bytes never reach the cells.
  void discard() { page_.clear(); }

 private:
  bool dead() const;
  // A socket looks at its file: gone, the chip is out; another file, the chip was changed (out
  // for this start, in with the new content at the next).
  void sockel_pruefen();
  void seite_speichern();
  bool speichern_ab(std::size_t ab, std::string& fehler) const;

  enum class Target { Device, Word, Data };

  std::vector<uint8_t> image_;
  const IcTyp* typ_;
  std::filesystem::path file_;
  SimOptions opt_;
  mutable std::string save_error_;

  Target target_ = Target::Device;
  bool read_mode_ = false;
  int word_seen_ = 0;                               // word address bytes of this transaction so far
  uint32_t high_ = 0;                               // address bits from the device address
  uint32_t counter_ = 0;                            // address counter
  uint32_t word_address_ = 0;                       // the word address while it arrives
  std::vector<std::pair<uint32_t, uint8_t>> page_;  // data of a page write, awaiting the stop
  Clock::duration busy_until_{0};
  int served_ = 0;
  std::vector<std::string> violations_;
  // The socket: the file the chip came from (device and inode), and the type the user chose,
  // which every new chip grows to as the first one did.
  bool im_sockel_ = true;
  // Device, inode and change time: a file removed and another created may get the inode back,
  // but never the change time. The chip's own writes move the change time on with them.
  struct Kennung {
    uint64_t dev = 0, ino = 0;
    int64_t sekunden = 0, nanosekunden = 0;
    bool operator==(const Kennung&) const = default;
  };
  static Kennung kennung_von(const struct stat& st);
  void eigene_schrift(int fd) const;
  mutable std::optional<Kennung> kennung_;
  const IcTyp* gewaehlt_ = nullptr;
  bool sockel_wp_ = false;  // the file has no write permission: a write-protected chip
};

}  // namespace zub
