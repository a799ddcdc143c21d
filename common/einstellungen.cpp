// SPDX-License-Identifier: GPL-3.0-or-later
// ZUB.ini. The reader takes every value from a fixed place in its line and ignores the labels,
// so a file edited by hand still loads as long as the values stand where the writer puts them.
#include "common/einstellungen.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "common/cp1252.h"
#include "common/verzeichnis.h"
#include "common/zahl_lesen.h"

namespace zub {

namespace {

constexpr const char* kDateiname = "ZUB.ini";
constexpr const char* kZeilenende = "\r\n";
constexpr std::string_view kBrennerLabel = "Brenner = ";
constexpr std::string_view kBreiteLabel = "Window Width =";
constexpr std::string_view kHoeheLabel = "Window Height =";
constexpr std::string_view kSpracheLabel = "Sprache = ";

// One line of the file without its line end, or nothing when the text has no line left. CR LF,
// a lone LF and a lone CR each end a line; a last line without a line end still counts.
class Zeilenleser {
 public:
  explicit Zeilenleser(std::string_view text) : text_(text) {}

  std::optional<std::string_view> naechste() {
    if (pos_ >= text_.size()) return std::nullopt;
    const size_t anfang = pos_;
    size_t ende = text_.find_first_of("\r\n", anfang);
    if (ende == std::string_view::npos) {
      pos_ = text_.size();
      return text_.substr(anfang);
    }
    pos_ = ende + 1;
    if (text_[ende] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return text_.substr(anfang, ende - anfang);
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The last n characters; the whole line when it is shorter.
std::string_view rechts(std::string_view zeile, size_t n) {
  return zeile.size() <= n ? zeile : zeile.substr(zeile.size() - n);
}

// The chip type: the rightmost five characters, as "24C16"; the names of the larger types are
// longer ("24C512", "24C1024"), so 24C with three or four digits after the blank at the line's
// end is taken whole. A name written by hand is taken as the program writes it: blanks and tabs
// around it do not count, and it is read in capitals ("24c16 " is the 24C16). What is left is a
// name the chip table may not know; the callers decide about that.
std::string ic_typ_text(std::string_view roh) {
  const size_t ende = roh.find_last_not_of(" \t");
  std::string zeile(roh.substr(0, ende == std::string_view::npos ? 0 : ende + 1));
  for (char& c : zeile)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::string_view name = rechts(zeile, 5);
  for (size_t n : {7u, 6u}) {
    if (zeile.size() <= n) continue;
    const std::string_view lang = rechts(zeile, n);
    const bool ziffern = lang.find_first_not_of("0123456789", 3) == std::string_view::npos;
    const char davor = zeile[zeile.size() - n - 1];
    if ((davor == ' ' || davor == '\t') && lang.starts_with("24C") && ziffern) {
      name = lang;
      break;
    }
  }
  const size_t anfang = name.find_first_not_of(" \t");
  return std::string(anfang == std::string_view::npos ? std::string_view() : name.substr(anfang));
}

// Characters start to start + n - 1, counted from 1; fewer when the line is shorter.
std::string_view mitte(std::string_view zeile, size_t start, size_t n) {
  if (start > zeile.size()) return {};
  return zeile.substr(start - 1, n);
}

// The window position: characters start to start + 5. The writer puts a minus sign one place
// before the digits (Window Top =-120), so a "-" there belongs to the number and the seven
// characters from it are read instead; a blank there keeps the plain six-character field.
std::optional<float> fensterposition(std::string_view zeile, size_t start) {
  const bool negativ = start >= 2 && zeile.size() >= start - 1 && zeile[start - 2] == '-';
  const double wert =
      negativ ? Zahl_Lesen(mitte(zeile, start - 1, 7)) : Zahl_Lesen(mitte(zeile, start, 6));
  // A value beyond single precision cannot be a window position: the step fails.
  if (!(std::fabs(wert) <= std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(wert);
}

std::string als_utf8(std::string_view bytes) {
  return cp1252::to_utf8(bytes);
}

std::string zahl(int64_t wert) {
  return Zahlentext(wert);
}

// The language line among the lines after the ninth: it stands last, but a file edited by hand
// may have lost the lines before it. A language the program has no texts for is none.
std::optional<Language> sprache_suchen(Zeilenleser leser) {
  while (const auto zeile = leser.naechste())
    if (zeile->starts_with(kSpracheLabel))
      return language_named(zeile->substr(kSpracheLabel.size()));
  return std::nullopt;
}

}  // namespace

void set_defaults(ZUB_Modul& modul) {
  modul.Port_Adresse = 888;
  modul.IC_Typ = "24C02";
  modul.Device_Code_Bit7 = 1;
  modul.Device_Code_Bit6 = 0;
  modul.Device_Code_Bit5 = 1;
  modul.Device_Code_Bit4 = 0;
  modul.Datenformat = "Dez";
  modul.Brenner.reset();
  modul.language.reset();
}

bool parse_settings(ZUB_Modul& modul, std::string_view bytes) {
  Zeilenleser leser(bytes);
  auto abbrechen = [&modul] {
    set_defaults(modul);
    return false;
  };

  auto zeile = leser.naechste();
  if (!zeile) return abbrechen();
  const double port = runden_gerade(Zahl_Lesen(rechts(*zeile, 3)));
  // Three characters such as 9E9 give more than a 32-bit address holds.
  if (!(port >= std::numeric_limits<int32_t>::min() &&
        port <= std::numeric_limits<int32_t>::max())) {
    return abbrechen();
  }
  modul.Port_Adresse = static_cast<int32_t>(port);

  for (uint8_t* bit : {&modul.Device_Code_Bit7, &modul.Device_Code_Bit6, &modul.Device_Code_Bit5,
                       &modul.Device_Code_Bit4}) {
    zeile = leser.naechste();
    if (!zeile) return abbrechen();
    // One character reads as 0 to 9 (a digit) or 0 (anything else).
    *bit = static_cast<uint8_t>(Zahl_Lesen(rechts(*zeile, 1)));
  }

  zeile = leser.naechste();
  if (!zeile) return abbrechen();
  modul.IC_Typ = als_utf8(ic_typ_text(*zeile));

  zeile = leser.naechste();
  if (!zeile) return abbrechen();
  const auto oben = fensterposition(*zeile, 14);
  if (!oben) return abbrechen();
  modul.window_top = *oben;

  zeile = leser.naechste();
  if (!zeile) return abbrechen();
  const auto links = fensterposition(*zeile, 15);
  if (!links) return abbrechen();
  modul.window_left = *links;

  zeile = leser.naechste();
  if (!zeile) return abbrechen();
  modul.Datenformat = als_utf8(mitte(*zeile, 15, 5));

  // The lines after the ninth are known by their labels: a file of nine lines, or one whose tenth
  // line is something else, has no Brenner (the parallel port) and no window size.
  modul.Brenner.reset();
  modul.window_width.reset();
  modul.window_height.reset();
  modul.language = sprache_suchen(leser);
  zeile = leser.naechste();
  if (!zeile || !zeile->starts_with(kBrennerLabel)) return true;
  modul.Brenner = als_utf8(zeile->substr(kBrennerLabel.size()));
  for (auto [label, wert] : {std::pair{kBreiteLabel, &modul.window_width},
                             std::pair{kHoeheLabel, &modul.window_height}}) {
    zeile = leser.naechste();
    if (!zeile || !zeile->starts_with(label)) return true;
    const double zahl = Zahl_Lesen(zeile->substr(label.size()));
    if (zahl > 0 && zahl <= std::numeric_limits<float>::max()) *wert = static_cast<float>(zahl);
  }
  return true;
}

bool Einstellungen_Laden(ZUB_Modul& modul, const std::filesystem::path& dir) {
  std::string bytes;
  if (!datei_lesen(dir / kDateiname, bytes)) {
    set_defaults(modul);
    return false;
  }
  return parse_settings(modul, bytes);
}

std::string settings_text(const ZUB_Modul& modul) {
  // The window always has a position when the program saves; a module that never had one (the
  // command line never writes the file) gets 0.
  const double oben = modul.window_top.value_or(0.0f);
  const double links = modul.window_left.value_or(0.0f);
  std::string text;
  auto zeile = [&text](std::string_view s) {
    text += s;
    text += kZeilenende;
  };
  zeile("Port =" + zahl(modul.Port_Adresse));
  zeile("Device Code Bit7 =" + zahl(modul.Device_Code_Bit7));
  zeile("Device Code Bit6 =" + zahl(modul.Device_Code_Bit6));
  zeile("Device Code Bit5 =" + zahl(modul.Device_Code_Bit5));
  zeile("Device Code Bit4 =" + zahl(modul.Device_Code_Bit4));
  zeile("IC Typ = " + cp1252::from_utf8(modul.IC_Typ));
  zeile("Window Top =" + Zahlentext(oben));
  zeile("Window Left =" + Zahlentext(links));
  zeile("Datenformat = " + cp1252::from_utf8(modul.Datenformat));
  // The window adds its Brenner and its size; the command line never sets them, and a file it
  // would write keeps the nine lines.
  if (modul.Brenner) {
    zeile(std::string(kBrennerLabel) + cp1252::from_utf8(*modul.Brenner));
    if (modul.window_width && modul.window_height) {
      zeile(std::string(kBreiteLabel) + Zahlentext(static_cast<double>(*modul.window_width)));
      zeile(std::string(kHoeheLabel) + Zahlentext(static_cast<double>(*modul.window_height)));
    }
  }
  // Last, and only where the options chose a language: without the choice the file is the
  // same as before there was one.
  if (modul.language)
    zeile(std::string(kSpracheLabel) + std::string(language_code(*modul.language)));
  return text;
}

std::optional<Language> language_in_settings(std::string_view bytes) {
  // The settings a file holds only when it has its nine lines: a shorter one loads as the
  // defaults, without a language.
  ZUB_Modul modul;
  if (!parse_settings(modul, bytes)) return std::nullopt;
  return modul.language;
}

std::optional<Language> settings_language(const std::filesystem::path& dir) {
  std::string bytes;
  if (!datei_lesen(dir / kDateiname, bytes)) return std::nullopt;
  return language_in_settings(bytes);
}

bool Einstellungen_Speichern(const ZUB_Modul& modul, const std::filesystem::path& dir,
                             std::string* fehler) {
  return datei_atomar_schreiben(dir / kDateiname, settings_text(modul), fehler);
}

}  // namespace zub
