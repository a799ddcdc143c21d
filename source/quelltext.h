// SPDX-License-Identifier: GPL-3.0-or-later
// The source text reader: a text in one of the five notations becomes the byte image of a chip.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chips/ic_typen.h"
#include "common/fixed_bytes.h"

namespace zub {

using Brenn_Daten = FixedBytes<kMaxBytes>;

// The five notations of a source text, named by its header line.
enum class Notation { Hex, Dez, Bin, Ascii, Self };

// The header line of each notation as the reader looks for it (in any case): ".FORMAT=" and the
// notation's name. The window's help lists the notations from here.
struct NotationHeader {
  std::string_view header;
  Notation notation;
  // "HEX" of ".FORMAT=HEX".
  constexpr std::string_view name() const { return header.substr(header.find('=') + 1); }
};
inline constexpr std::array<NotationHeader, 5> kNotationen{{
    {".FORMAT=HEX", Notation::Hex},
    {".FORMAT=DEZ", Notation::Dez},
    {".FORMAT=BIN", Notation::Bin},
    {".FORMAT=ASCII", Notation::Ascii},
    {".FORMAT=SELF", Notation::Self},
}};

// The notation the header line names (".FORMAT=HEX" ... in any case, as Burn takes it), or
// nothing for a line that names none of the five.
std::optional<Notation> detect_notation(std::string_view erste_zeile);

// How a source error is reported (Fehler_Melden): the message, the number of the failing line
// (1 for a header error) and the line as handed to the editor's find operation: exactly as read
// (Windows-1252 bytes), upper-cased for a SELF origin directive; empty for a header error.
struct QuelltextFehler {
  std::string meldung;  // UTF-8
  int zeile = 0;
  std::string zeilen_text;  // Windows-1252
  bool kopfzeile = false;   // a header error: no line to mark, focus and selection stay
  bool operator==(const QuelltextFehler&) const = default;
};

// A DEZ or ASCII line read in a way its writer may not have meant, as Zahl_Lesen reads it: a
// text without a leading number counts as 0, text after the number is passed over. The line
// still stores its byte; the caller tells the user (or refuses the text where that is asked).
struct QuelltextWarnung {
  enum class Art { KeineZahl, Rest };
  Art art = Art::KeineZahl;
  int zeile = 0;
  std::string text;  // the text concerned, without the blanks around it (Windows-1252)
  bool operator==(const QuelltextWarnung&) const = default;
};

// The warning without its line, in UTF-8: "„abc“ ist keine Zahl und gilt als 0".
std::string Warnungstext(const QuelltextWarnung& w);

struct QuelltextErgebnis {
  Brenn_Daten daten{};                    // the image, valid when !fehler && !abgebrochen
  std::bitset<kMaxBytes> benannt;         // the addresses a line stored a byte at (also a 0)
  std::optional<QuelltextFehler> fehler;  // the first error
  bool abgebrochen = false;               // the per-line callback asked to stop
  // At most one a line, in the order of the lines; empty after an error.
  std::vector<QuelltextWarnung> warnungen;
};

// Reads a whole source text (Windows-1252 bytes; CR LF, LF and lone CR all end a line) for the
// chip type ic_typ. vor_zeile is called once before each line after the header is read (the
// window yields there); returning false stops the reading (abgebrochen).
// The caller checks for an empty text ("Keine Daten zum brennen vorhanden !") before.
QuelltextErgebnis read_source(std::string_view text, std::string_view ic_typ,
                              const std::function<bool()>& vor_zeile = {});

// Digits a BIN address and a SELF binary origin take: 13, or as many as the chip's highest
// address needs where that is more.
inline constexpr int kBinStellen = 13;
int bin_adress_stellen(std::string_view ic_typ);

// The two routines of bit strings.
std::string Ziffern_Normieren(std::string_view text);
// The value of the rightmost `stellen` digits of a bit string.
int Wandl_Binär(std::string_view text, int stellen = kBinStellen);

}  // namespace zub
