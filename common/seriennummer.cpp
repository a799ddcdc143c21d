// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/seriennummer.h"

#include <charconv>
#include <chrono>
#include <limits>
#include <system_error>

#include "common/ganzzahl.h"
#include "common/message.h"
#include "common/sicherung.h"
#include "common/sperre.h"
#include "common/verzeichnis.h"

namespace zub {

namespace fs = std::filesystem;

namespace {

// Saturated result of potenz, the top value of a field too wide to overflow, and the ceiling that
// wert + schritt_ must stay within in nehmen.
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// base to the power of n, or kMax where it would overflow.
uint64_t potenz(uint64_t basis, uint32_t n) {
  uint64_t p = 1;
  for (uint32_t i = 0; i < n; ++i) {
    // Checked before multiplying, so p never wraps: for basis 256 and n 8, step eight finds 256^7
    // = 2^56 above kMax/256 and returns kMax.
    if (p > kMax / basis) return kMax;
    p *= basis;
  }
  return p;
}

// How long another program may hold the counters' directory: one read and write of a counter
// takes milliseconds, so a holder that long is hung, and is named.
constexpr std::chrono::seconds kZaehlerWarten{30};

}  // namespace

std::optional<Serienfeld> serienfeld_lesen(std::string_view text) {
  Serienfeld f;
  // Without a comma the field is little-endian binary.
  std::string_view art = "le";
  if (const std::size_t komma = text.find(','); komma != std::string_view::npos) {
    // Only the first comma splits, so "0:4,le,x" leaves "le,x", which matches no spelling and
    // gives nullopt.
    art = text.substr(komma + 1);
    text = text.substr(0, komma);
  }
  if (art == "le")
    f.art = Serienart::Le;
  else if (art == "be")
    f.art = Serienart::Be;
  else if (art == "ascii")
    f.art = Serienart::Ascii;
  else if (art == "hex")
    f.art = Serienart::Hex;
  else
    return std::nullopt;
  const std::size_t doppelpunkt = text.find(':');
  if (doppelpunkt == std::string_view::npos) return std::nullopt;
  const bool binaer = f.art == Serienart::Le || f.art == Serienart::Be;
  const auto adresse = ganzzahl_lesen(text.substr(0, doppelpunkt), 0, 0xFFFFFFFF, true);
  // Binary stops at 8 bytes, the width of a uint64_t.
  const auto laenge = ganzzahl_lesen(text.substr(doppelpunkt + 1), 1, binaer ? 8 : 64, true);
  if (!adresse || !laenge) return std::nullopt;
  f.adresse = static_cast<uint32_t>(*adresse);
  f.laenge = static_cast<uint32_t>(*laenge);
  return f;
}

uint64_t serien_hoechstwert(const Serienfeld& f) {
  const uint64_t basis = f.art == Serienart::Ascii ? 10 : f.art == Serienart::Hex ? 16 : 256;
  const uint64_t p = potenz(basis, f.laenge);
  // A saturated power already is the largest value, so no 1 is taken off: ascii of 10 gives
  // 9999999999, hex of 16 gives kMax.
  return p == kMax ? kMax : p - 1;
}

std::string serien_bytes(const Serienfeld& f, uint64_t n) {
  std::string bytes(f.laenge, '\0');
  switch (f.art) {
    case Serienart::Le:
    case Serienart::Be:
      // The i < 8 bound keeps the shift below 64 bits; bytes past the eighth stay zero.
      for (uint32_t i = 0; i < f.laenge && i < 8; ++i) {
        const char b = static_cast<char>((n >> (8 * i)) & 0xFF);
        // n = 0x0102 in two bytes is 02 01 little-endian and 01 02 big-endian.
        bytes[f.art == Serienart::Le ? i : f.laenge - 1 - i] = b;
      }
      break;
    case Serienart::Ascii:
    case Serienart::Hex: {
      const uint64_t basis = f.art == Serienart::Ascii ? 10 : 16;
      for (uint32_t i = 0; i < f.laenge; ++i) {
        // Digits fill from the right, so unused leading places stay '0'; hex digits are upper
        // case.
        bytes[f.laenge - 1 - i] = "0123456789ABCDEF"[n % basis];
        n /= basis;
      }
      break;
    }
  }
  return bytes;
}

Serienzaehler::Serienzaehler(fs::path datei, std::optional<uint64_t> start, uint64_t schritt)
    : datei_(std::move(datei)), naechste_(start), schritt_(schritt) {}

fs::path Serienzaehler::standard_datei(std::string_view name) {
  const fs::path zustand = zustand_verzeichnis();
  return zustand.empty() ? fs::path() : zustand / "seriennummern" / name;
}

bool Serienzaehler::gueltiger_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

Serienzaehler::Nummer Serienzaehler::nehmen(uint64_t hoechstwert) {
  // The mutex orders this program's threads; the directory lock below orders other programs.
  std::lock_guard<std::mutex> halten(mutex_);
  Nummer n;
  if (datei_.empty()) {
    n.fehler = tr("Seriennummer: weder XDG_STATE_HOME noch HOME nennt ein Verzeichnis");
    return n;
  }
  const fs::path dir = datei_.parent_path();
  std::error_code ec;
  // The directory must exist before Sperre::nehmen can open it.
  fs::create_directories(dir, ec);
  if (ec) {
    n.fehler = dir.string() + ": " + fehlergrund(ec.value(), Zugriff::Schreiben);
    return n;
  }
  // One read and write of a counter at a time, among all programs using the directory.
  const std::unique_ptr<Sperre> sperre = Sperre::nehmen(dir, kZaehlerWarten, n.fehler);
  if (!sperre) return n;
  // The file: the next unused number in decimal and a line end.
  std::optional<uint64_t> im_file;
  if (fs::exists(datei_, ec)) {
    std::string text;
    // A counter file over 64 bytes is an error, not a number.
    if (!datei_lesen(datei_, text, &n.fehler, 64)) return n;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
      text.pop_back();
    uint64_t wert = 0;
    const auto [ende, fc] = std::from_chars(text.data(), text.data() + text.size(), wert);
    // Any sign, blank, trailing text or value beyond uint64_t is rejected rather than read in
    // part.
    if (fc != std::errc() || ende != text.data() + text.size()) {
      n.fehler = fill(tr("%s: keine Seriennummer, sondern \"%s\""), {datei_.string(), text});
      return n;
    }
    im_file = wert;
  }
  // A start wins over the file; without either the count begins at 1.
  const uint64_t wert = naechste_ ? *naechste_ : im_file.value_or(1);
  // Voll writes nothing, and also stops wert + schritt_ from wrapping.
  if (wert > hoechstwert || wert > kMax - schritt_) {
    n.stand = Stand::Voll;
    n.wert = wert;
    return n;
  }
  uint64_t danach = wert + schritt_;
  // The file never goes back: start 100, step 1 and 500 on disk hand out 100 and keep 500.
  if (naechste_ && im_file && *im_file > danach) danach = *im_file;
  // On disk before the number is returned, so a crash afterwards still counts it as used.
  if (!datei_atomar_schreiben(datei_, std::to_string(danach) + "\n", &n.fehler)) return n;
  // Advanced only after a successful write, so a failed write offers the same number again.
  if (naechste_) *naechste_ = wert + schritt_;
  n.stand = Stand::Genommen;
  n.wert = wert;
  return n;
}

}  // namespace zub
