// SPDX-License-Identifier: GPL-3.0-or-later
#include "source/quelltext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "common/cp1252.h"
#include "common/meldungen.h"
#include "common/zahl_lesen.h"
#include "source/zeilen.h"

namespace zub {

namespace {

// What a line handler found wrong: the message, and for a SELF origin directive the line as it
// goes to the editor's find operation (upper-cased).
struct Befund {
  std::string meldung;
  std::optional<std::string> zeilen_text;
};
using Pruefung = std::optional<Befund>;

Pruefung fehler(std::string_view meldung) {
  return Befund{std::string(meldung), std::nullopt};
}

Pruefung zeilen_fehler(int zeile) {
  return fehler(std::string(meldung::kFehlerInZeile) + Zahlentext(zeile));
}

Pruefung anfuehrung_fehlt() {
  return fehler(meldung::kAnfuehrungFehlt);
}

bool ist_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
bool nur_hex(std::string_view s) {
  for (char c : s)
    if (!ist_hex(c)) return false;
  return true;
}
bool nur_binaer(std::string_view s) {
  for (char c : s)
    if (c != '0' && c != '1') return false;
  return true;
}
bool ganzzahlig(double x) {
  return x == std::floor(x);
}

// The value of an upper-cased string of hexadecimal digits, as Zahl_Lesen reads "&h" followed
// by it: 8000 to FFFF and 80000000 to FFFFFFFF read as negative. More than eight significant
// digits exceed 32 bits; Zahl_Lesen then keeps the plain value, so every range check reports
// such a text as too large instead of letting it wrap into the chip's range.
double hex_wert(std::string_view ziffern) {
  return Zahl_Lesen("&h" + std::string(ziffern));
}

// The plain value of an upper-cased string of hexadecimal digits, never negative: the address
// of a chip with two word address bytes, whose addresses reach 8000 and beyond. A text of many
// digits gives a value beyond every chip.
double hex_betrag(std::string_view ziffern) {
  double v = 0;
  for (char c : ziffern)
    v = v * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
  return v;
}

// At most n characters of s from position pos on (fewer where s ends sooner).
std::string_view fenster(std::string_view s, size_t pos, size_t n) {
  if (pos >= s.size()) return {};
  return s.substr(pos, n);
}

std::string_view vor_erstem_blank(std::string_view s) {
  return s.substr(0, s.find(' '));
}

struct Bild {
  Brenn_Daten& daten;
  std::bitset<kMaxBytes>& benannt;
  int letzte_adresse;
  int bin_stellen;  // digits of a binary address
  // Hexadecimal addresses read as their plain value (the types of two word address bytes);
  // otherwise as Zahl_Lesen reads them, 8000 to FFFF negative.
  bool betrag_adressen;

  double hex_adresse(std::string_view ziffern) const {
    return betrag_adressen ? hex_betrag(ziffern) : hex_wert(ziffern);
  }
};

// Stores one byte at an address already checked against the chip. An address that holds a 0 is
// taken as free, so a line may store over an earlier 0.
Pruefung ablegen(Bild& bild, size_t adresse, uint8_t wert) {
  uint8_t& ziel = bild.daten[adresse];
  if (ziel != 0) return fehler(meldung::kAdresseVerwendet);
  ziel = wert;
  bild.benannt.set(adresse);
  return std::nullopt;
}

// HEX: hexadecimal digits only, either text may be empty.
Pruefung hex_zeile(Bild& bild, std::string_view adress_text, std::string_view wert_text) {
  const std::string a = cp1252::gross(adress_text);
  const std::string w = cp1252::gross(wert_text);
  if (!nur_hex(a)) return fehler(meldung::kKeinHex);
  if (!nur_hex(w)) return fehler(meldung::kKeinHex);
  const double adresse = bild.hex_adresse(a);
  const double wert = hex_wert(w);
  if (adresse > bild.letzte_adresse) return fehler(meldung::kAdresseFehlt);
  if (adresse < 0) return fehler(meldung::kUngueltigerWert);
  if (wert > 255) return fehler(meldung::kGroesserAlsByte);
  if (wert < 0) return fehler(meldung::kUngueltigerWert);
  return ablegen(bild, static_cast<size_t>(adresse), static_cast<uint8_t>(wert));
}

// A DEZ or ASCII text read as Zahl_Lesen reads it. What it passes over becomes the line's
// warning, the first of the line only: a text without a number (an empty one stands for 0 as in
// every notation), or the text after the number.
double dez_lesen(std::string_view text, std::optional<QuelltextWarnung>& warnung) {
  const Zahlbefund b = read_number_with_rest(text);
  if (!warnung && !b.rest.empty())
    warnung =
        QuelltextWarnung{b.zahl ? QuelltextWarnung::Art::Rest : QuelltextWarnung::Art::KeineZahl, 0,
                         std::string(b.rest)};
  return b.wert;
}

// DEZ: the leading number of each text; every comparison is made on the double, so a fraction
// out of range is reported as out of range.
Pruefung dez_zeile(Bild& bild, std::string_view adress_text, std::string_view wert_text,
                   std::optional<QuelltextWarnung>& warnung) {
  const double adresse = dez_lesen(adress_text, warnung);
  if (adresse > bild.letzte_adresse) return fehler(meldung::kAdresseFehlt);
  if (adresse < 0) return fehler(meldung::kNegativerWert);
  if (!ganzzahlig(adresse)) return fehler(meldung::kUngueltigeAdresse);
  const double wert = dez_lesen(wert_text, warnung);
  if (wert > 255) return fehler(meldung::kGroesserAlsByte);
  if (wert < 0) return fehler(meldung::kNegativerWert);
  if (!ganzzahlig(wert)) return fehler(meldung::kUngueltigerWert);
  return ablegen(bild, static_cast<size_t>(adresse), static_cast<uint8_t>(wert));
}

// BIN: bit strings; the value is cut before its first blank, the rest is a remark. The value's
// length is tested before the address's.
Pruefung bin_zeile(Bild& bild, std::string_view adress_text, std::string_view wert_text) {
  const std::string_view bits = vor_erstem_blank(wert_text);
  if (!nur_binaer(adress_text)) return fehler(meldung::kKeinBinaer);
  if (!nur_binaer(bits)) return fehler(meldung::kKeinBinaer);
  const std::string adress_ziffern = Ziffern_Normieren(adress_text);
  const std::string wert_ziffern = Ziffern_Normieren(bits);
  if (wert_ziffern.size() > 8) return fehler(meldung::kWertGroesserAlsByte);
  if (adress_ziffern.size() > static_cast<size_t>(bild.bin_stellen))
    return fehler(meldung::kAdresseZuGross);
  const int adresse = Wandl_Binär(adress_ziffern, bild.bin_stellen);
  const int wert = Wandl_Binär(wert_ziffern);
  if (adresse > bild.letzte_adresse) return fehler(meldung::kAdresseFehlt);
  return ablegen(bild, static_cast<size_t>(adresse), static_cast<uint8_t>(wert));
}

// ASCII: one character between double quotes, stored as its Windows-1252 code, the byte as
// the file holds it, so a listing burns back exactly (the euro sign stays 0x80). The value is
// tested before the address.
Pruefung ascii_zeile(Bild& bild, std::string_view adress_text, std::string_view wert_text,
                     int zeilen_nummer, std::optional<QuelltextWarnung>& warnung) {
  const size_t auf = wert_text.find('"');
  if (auf == std::string_view::npos) return zeilen_fehler(zeilen_nummer);
  const std::string_view danach = fenster(wert_text, auf + 1, 10);
  const size_t zu = danach.find('"');
  if (zu == std::string_view::npos) return anfuehrung_fehlt();
  if (zu >= 2) return fehler(meldung::kZuVieleZeichen);
  // With nothing between the quotes the closing quote itself is the character.
  const auto zeichen = static_cast<uint8_t>(danach[0]);
  const double adresse = dez_lesen(adress_text, warnung);
  if (adresse > bild.letzte_adresse) return fehler(meldung::kAdresseFehlt);
  if (adresse < 0) return fehler(meldung::kNegativerWert);
  if (!ganzzahlig(adresse)) return fehler(meldung::kUngueltigeAdresse);
  return ablegen(bild, static_cast<size_t>(adresse), zeichen);
}

// SELF: values and strings at Aktuelle_Adresse, origin directives move it.
class SelfLeser {
 public:
  explicit SelfLeser(Bild& bild) : bild_(bild) {}

  Pruefung zeile(std::string_view z) {
    switch (z[0]) {
      case '#':
        return binaer_wert(z);
      case '$':
        return hex_wert_zeile(z);
      case '%':
        return dez_wert(z);
      case '"':
        return zeichenkette(z);
      default:
        break;
    }
    const std::string_view kopf = z.substr(0, 4);
    if (kopf == ".org" || kopf == ".ORG" || kopf == ".Org") return origin(z);
    return fehler(meldung::kSyntaxError);
  }

 private:
  Pruefung speichern(uint8_t b) {
    if (aktuelle_adresse_ > bild_.letzte_adresse) return fehler(meldung::kAdresseFehlt);
    if (auto f = ablegen(bild_, static_cast<size_t>(aktuelle_adresse_), b)) return f;
    ++aktuelle_adresse_;
    return std::nullopt;
  }

  Pruefung binaer_wert(std::string_view z) {
    const std::string_view t = vor_erstem_blank(z.substr(1));
    if (!nur_binaer(t)) return fehler(meldung::kKeinBinaer);
    const std::string ziffern = Ziffern_Normieren(t);
    if (ziffern.size() > 8) return fehler(meldung::kWertGroesserAlsByte);
    return speichern(static_cast<uint8_t>(Wandl_Binär(ziffern)));
  }

  Pruefung hex_wert_zeile(std::string_view z) {
    const std::string t = cp1252::gross(z.substr(1));
    if (!nur_hex(t)) return fehler(meldung::kKeinHex);
    const double v = hex_wert(t);
    if (v > 255) return fehler(meldung::kGroesserAlsByte);
    if (v < 0) return fehler(meldung::kUngueltigerWert);
    return speichern(static_cast<uint8_t>(v));
  }

  Pruefung dez_wert(std::string_view z) {
    const double v = Zahl_Lesen(z.substr(1));
    if (v > 255) return fehler(meldung::kGroesserAlsByte);
    if (v < 0) return fehler(meldung::kNegativerWert);
    if (!ganzzahlig(v)) return fehler(meldung::kUngueltigerWert);
    return speichern(static_cast<uint8_t>(v));
  }

  Pruefung zeichenkette(std::string_view z) {
    const size_t zu = z.find('"', 1);
    if (zu == std::string_view::npos) return anfuehrung_fehlt();
    // Each character's Windows-1252 code, the byte as the file holds it.
    for (char c : z.substr(1, zu - 1))
      if (auto f = speichern(static_cast<uint8_t>(c))) return f;
    return std::nullopt;
  }

  Pruefung origin(std::string_view z) {
    const std::string gross = cp1252::gross(z);
    auto origin_fehler = [&](std::string_view text) -> Pruefung {
      return Befund{std::string(text), gross};
    };
    if (gross.size() < 5) return origin_fehler(meldung::kAdressfehler);
    const char basis = gross[4];
    // The whole text counts: a value is never cut to a window of characters.
    const std::string_view t = fenster(gross, 5, gross.size());
    double ursprung = 0;
    if (basis == '#') {
      if (!nur_binaer(t)) return origin_fehler(meldung::kKeinBinaer);
      // Of a longer text only the rightmost digits of an address count.
      ursprung = Wandl_Binär(t, bild_.bin_stellen);
    } else if (basis == '$') {
      if (!nur_hex(t)) return origin_fehler(meldung::kKeinHexOrigin);
      ursprung = bild_.hex_adresse(t);
      if (ursprung < 0) return origin_fehler(meldung::kAdressfehler);
    } else if (basis == '%') {
      ursprung = runden_gerade(Zahl_Lesen(t));
      if (ursprung < 0) return origin_fehler(meldung::kAdressfehler);
    } else {
      return origin_fehler(meldung::kAdressfehler);
    }
    if (ursprung > bild_.letzte_adresse) return origin_fehler(meldung::kAdresseFehlt);
    aktuelle_adresse_ = static_cast<int32_t>(ursprung);
    return std::nullopt;
  }

  Bild& bild_;
  int32_t aktuelle_adresse_ = 0;  // Aktuelle_Adresse
};

}  // namespace

std::optional<Notation> detect_notation(std::string_view erste_zeile) {
  const std::string kopf = cp1252::gross(erste_zeile);
  for (const NotationHeader& k : kNotationen)
    if (kopf.starts_with(k.header)) return k.notation;
  return std::nullopt;
}

std::string Ziffern_Normieren(std::string_view text) {
  const size_t erste = text.find_first_not_of('0');
  if (erste == std::string_view::npos) return "0";
  return std::string(text.substr(erste));
}

int bin_adress_stellen(std::string_view ic_typ) {
  const IcTyp* t = ic_typ_suchen(ic_typ);
  return t ? std::max(kBinStellen, t->address_bits()) : kBinStellen;
}

int Wandl_Binär(std::string_view text, int stellen) {
  int summe = 0;
  const size_t n = text.size();
  for (size_t k = 1; k <= n && k <= static_cast<size_t>(stellen); ++k)
    if (text[n - k] == '1') summe += 1 << (k - 1);
  return summe;
}

QuelltextErgebnis read_source(std::string_view text, std::string_view ic_typ,
                              const std::function<bool()>& vor_zeile) {
  QuelltextErgebnis ergebnis;
  const IcTyp* typ = ic_typ_suchen(ic_typ);
  Bild bild{ergebnis.daten, ergebnis.benannt, letzte_adresse_quelltext(ic_typ),
            bin_adress_stellen(ic_typ), typ != nullptr && typ->word_bytes > 1};

  Zeilen zeilen(text);
  std::string_view zeile;
  if (!zeilen.naechste(zeile)) zeile = {};
  const std::optional<Notation> notation = detect_notation(zeile);
  if (!notation) {
    const bool unbekannt = cp1252::gross(zeile).starts_with(".FORMAT=");
    const bool bom = zeile.starts_with("\xEF\xBB\xBF");
    ergebnis.fehler = QuelltextFehler{std::string(bom         ? meldung::kBomAmAnfang
                                                  : unbekannt ? meldung::kFormatUnbekannt
                                                              : meldung::kFormatFehlt),
                                      1, "", true};
    ergebnis.daten.fill(0);
    return ergebnis;
  }

  SelfLeser self(bild);
  int zeilen_nummer = 1;
  for (;;) {
    if (vor_zeile && !vor_zeile()) {
      ergebnis.abgebrochen = true;
      ergebnis.daten.fill(0);
      ergebnis.benannt.reset();
      return ergebnis;
    }
    if (zeilen_nummer < INT_MAX) ++zeilen_nummer;
    if (!zeilen.naechste(zeile)) break;
    if (zeile.empty() || zeile[0] == ' ' || zeile[0] == ';') continue;
    // A DOS editor's end-of-file mark after the last line.
    const bool dos_ende = zeile[0] == '\x1A';

    // An ASCII listing writes a CR or LF byte as it is between its quotes, so the line break
    // splits the line: the quote, the break and a closing quote before the line's end are that
    // byte, and the listing burns back.
    if (*notation == Notation::Ascii && zeile.ends_with(":\"")) {
      const auto bruch = static_cast<size_t>(zeile.data() + zeile.size() - text.data());
      if (bruch + 1 < text.size() && text[bruch + 1] == '"' &&
          (bruch + 2 == text.size() || text[bruch + 2] == '\r' || text[bruch + 2] == '\n')) {
        zeile = text.substr(bruch - (zeile.size()), zeile.size() + 2);
        zeilen.fortsetzen(bruch + 2);
      }
    }

    Pruefung befund;
    std::optional<QuelltextWarnung> warnung;
    if (dos_ende) {
      befund = fehler(meldung::kDosDateiende);
    } else if (*notation == Notation::Self) {
      befund = self.zeile(zeile);
    } else {
      const size_t doppelpunkt = zeile.find(':');
      if (doppelpunkt == std::string_view::npos) {
        befund = zeilen_fehler(zeilen_nummer);
      } else {
        const std::string_view adress_text = zeile.substr(0, doppelpunkt);
        // The whole value counts: cut to a window of characters, a long text would burn
        // another value than it says.
        const std::string_view wert_text = zeile.substr(doppelpunkt + 1);
        // DEZ and ASCII take a blank after a number; HEX and BIN addresses are digits alone.
        const bool leer_davor = adress_text.ends_with(' ') || adress_text.ends_with('\t');
        if (leer_davor && (*notation == Notation::Hex || *notation == Notation::Bin))
          befund = fehler(meldung::kLeerVorDoppelpunkt);
        else
          switch (*notation) {
            case Notation::Hex:
              befund = hex_zeile(bild, adress_text, wert_text);
              break;
            case Notation::Dez:
              befund = dez_zeile(bild, adress_text, wert_text, warnung);
              break;
            case Notation::Bin:
              befund = bin_zeile(bild, adress_text, wert_text);
              break;
            case Notation::Ascii:
              // The closing quote is looked for within the first characters only.
              befund =
                  ascii_zeile(bild, adress_text, fenster(wert_text, 0, 16), zeilen_nummer, warnung);
              break;
            case Notation::Self:
              break;
          }
      }
    }
    if (befund) {
      ergebnis.fehler = QuelltextFehler{std::move(befund->meldung), zeilen_nummer,
                                        befund->zeilen_text.value_or(std::string(zeile)), false};
      ergebnis.daten.fill(0);
      ergebnis.benannt.reset();
      ergebnis.warnungen.clear();
      return ergebnis;
    }
    if (warnung) {
      warnung->zeile = zeilen_nummer;
      ergebnis.warnungen.push_back(std::move(*warnung));
    }
  }
  return ergebnis;
}

std::string Warnungstext(const QuelltextWarnung& w) {
  return std::string(meldung::kAnfuehrungAuf) + cp1252::to_utf8(w.text) +
         std::string(meldung::kAnfuehrungZu) + " " +
         std::string(w.art == QuelltextWarnung::Art::KeineZahl ? meldung::kKeineZahlGiltAls0
                                                               : meldung::kNachDerZahlUebergangen);
}

}  // namespace zub
