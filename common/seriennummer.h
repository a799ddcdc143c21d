// SPDX-License-Identifier: GPL-3.0-or-later
// Serial numbers of a production batch: where a number goes in the chip's bytes and how it is
// spelt there (--serial ADDR:LEN[,le|be|ascii|hex]), and the counter that hands them out. The
// counter lives in $XDG_STATE_HOME/zub/seriennummern/NAME (~/.local/state/zub/...) and holds the
// next unused number; a number is on disk as used before the chip that gets it is written, so
// no number is ever handed out twice, also after a crash, a pulled cable or a failed chip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

// How the number is spelt in the chip: binary of LEN bytes, little- or big-endian, or LEN
// decimal or hexadecimal ASCII digits, zero-padded.
enum class Serienart { Le, Be, Ascii, Hex };

struct Serienfeld {
  uint32_t adresse = 0;
  uint32_t laenge = 0;
  Serienart art = Serienart::Le;
  bool operator==(const Serienfeld&) const = default;
};

// "ADDR:LEN[,le|be|ascii|hex]" (ADDR and LEN decimal, or hexadecimal after 0x; le is the
// default); nullopt for anything else. Binary takes 1 to 8 bytes, digits 1 to 64.
std::optional<Serienfeld> serienfeld_lesen(std::string_view text);

// The largest number the field holds.
uint64_t serien_hoechstwert(const Serienfeld& f);

// The field's bytes for n (n at most serien_hoechstwert(f)): "0000001002" for ascii of 10.
std::string serien_bytes(const Serienfeld& f, uint64_t n);

// The numbers handed out, one after the other, to the threads of every adapter. With a start
// the numbers run from it and the file only keeps track (it never goes back below a number
// used); without, they come from the file (1 when it is new). The file is locked (flock on its
// directory) while it is read and written, so two programs sharing a counter never meet.
class Serienzaehler {
 public:
  Serienzaehler(std::filesystem::path datei, std::optional<uint64_t> start, uint64_t schritt);

  // $XDG_STATE_HOME/zub/seriennummern/name.
  static std::filesystem::path standard_datei(std::string_view name);
  // A counter's name is a file name: not empty, no '/', not "." or "..".
  static bool gueltiger_name(std::string_view name);

  enum class Stand { Genommen, Voll, Fehler };
  struct Nummer {
    Stand stand = Stand::Fehler;
    uint64_t wert = 0;   // Genommen: the number; Voll: the one that no longer fits
    std::string fehler;  // Fehler: "PATH: reason"
  };
  // The next number, written to disk (fsync'd) as used before it returns. A number beyond
  // hoechstwert is not taken: Voll, and the counter stays.
  Nummer nehmen(uint64_t hoechstwert);

  const std::filesystem::path& datei() const { return datei_; }

 private:
  std::filesystem::path datei_;
  std::optional<uint64_t> naechste_;  // with a start: the next of this run
  uint64_t schritt_;
  std::mutex mutex_;
};

}  // namespace zub
