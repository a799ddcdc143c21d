// SPDX-License-Identifier: GPL-3.0-or-later
#include "source/abbild.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <numeric>

#include "common/meldungen.h"
#include "source/quelltext.h"
#include "source/zeilen.h"

namespace zub {

namespace {

constexpr char kHexZiffern[] = "0123456789ABCDEF";

// The value of each byte as a hexadecimal digit, -1 for any other.
constexpr std::array<int8_t, 256> kZiffernwert = [] {
  std::array<int8_t, 256> t{};
  t.fill(-1);
  for (int i = 0; i < 10; ++i)
    t['0' + i] = static_cast<int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    t['A' + i] = static_cast<int8_t>(10 + i);
    t['a' + i] = static_cast<int8_t>(10 + i);
  }
  return t;
}();

int hexziffer(char c) {
  return kZiffernwert[static_cast<uint8_t>(c)];
}

void hex_anhaengen(std::string& out, uint32_t wert, int stellen) {
  for (int i = stellen - 1; i >= 0; --i)
    out.push_back(kHexZiffern[(wert >> (4 * i)) & 0xF]);
}

std::string hex_text(uint32_t wert, int stellen) {
  std::string s;
  hex_anhaengen(s, wert, stellen);
  return s;
}

// An address as the messages name it: at least four hexadecimal digits and an "h".
std::string adresse_text(uint64_t adresse) {
  int stellen = 4;
  while (stellen < 16 && (adresse >> (4 * stellen)) != 0)
    ++stellen;
  std::string s;
  for (int i = stellen - 1; i >= 0; --i)
    s.push_back(kHexZiffern[(adresse >> (4 * i)) & 0xF]);
  return s + "h";
}

// A character as a message shows it: in quotes when it is printable, else as its code.
std::string zeichen_text(char c) {
  const auto b = static_cast<uint8_t>(c);
  if (b >= 0x20 && b < 0x7F) return std::string("\"") + c + "\"";
  return hex_text(b, 2) + "h";
}

bool ist_text(std::string_view datei) {
  return std::all_of(datei.begin(), datei.end(), [](char c) {
    const auto b = static_cast<uint8_t>(c);
    return (b >= 0x20 && b < 0x7F) || c == '\t' || c == '\r' || c == '\n';
  });
}

bool chipgroesse(size_t n) {
  return std::any_of(kIcTypen.begin(), kIcTypen.end(),
                     [n](const IcTyp& t) { return static_cast<size_t>(t.bytes) == n; });
}

std::string_view ohne_blanks_am_ende(std::string_view z) {
  const size_t ende = z.find_last_not_of(" \t");
  return ende == std::string_view::npos ? std::string_view() : z.substr(0, ende + 1);
}

std::string_view erste_volle_zeile(std::string_view datei) {
  Zeilen zeilen(datei);
  std::string_view z;
  while (zeilen.naechste(z))
    if (!ohne_blanks_am_ende(z).empty()) return z;
  return {};
}

// What a record line holds, or why it is wrong.
using Befund = std::optional<std::string>;

// The bytes of a record's hexadecimal digits (text from the first digit on, which stands in
// column spalte). satzlaenge gives from the bytes read so far how many the record needs in
// all (0 while too few are known); the record must hold exactly that many.
Befund satz_bytes(std::string_view text, size_t spalte, size_t mindestens,
                  size_t (*satzlaenge)(const std::vector<uint8_t>&), std::vector<uint8_t>& bytes) {
  bytes.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const int ziffer = hexziffer(text[i]);
    if (ziffer < 0)
      return fill(meldung::kKeineHexziffer, {std::to_string(spalte + i), zeichen_text(text[i])});
    if (i % 2 == 0) {
      bytes.push_back(static_cast<uint8_t>(ziffer << 4));
    } else {
      bytes.back() = static_cast<uint8_t>(bytes.back() | ziffer);
    }
  }
  if (text.size() % 2 != 0) bytes.pop_back();
  if (bytes.size() < mindestens) return std::string(meldung::kSatzZuKurz);
  const size_t noetig = satzlaenge(bytes);
  if (bytes.size() < noetig) return std::string(meldung::kSatzZuKurz);
  if (bytes.size() > noetig || text.size() % 2 != 0) return std::string(meldung::kSatzZuLang);
  return std::nullopt;
}

Befund pruefsumme_falsch(uint8_t gelesen, uint8_t richtig) {
  return fill(meldung::kPruefsummeFalsch, {hex_text(gelesen, 2), hex_text(richtig, 2)});
}

// The image a record file fills, record by record.
class Bildaufbau {
 public:
  Bildaufbau(const IcTyp& typ, Dateiart art)
      : belegt_(static_cast<size_t>(typ.bytes), 0), bytes_(static_cast<uint64_t>(typ.bytes)) {
    ergebnis_.abbild.art = art;
    ergebnis_.abbild.daten.assign(static_cast<size_t>(typ.bytes), 0);
  }

  Befund ablegen(uint64_t adresse, std::span<const uint8_t> daten) {
    if (adresse + daten.size() > bytes_) {
      return std::string(meldung::kAdresse) + " " + adresse_text(std::max(adresse, bytes_)) + ": " +
             std::string(meldung::kAdresseFehlt);
    }
    for (size_t i = 0; i < daten.size(); ++i) {
      const uint64_t a = adresse + i;
      if (belegt_[a])
        return std::string(meldung::kAdresse) + " " + adresse_text(a) + ": " +
               std::string(meldung::kAdresseVerwendet);
      belegt_[a] = 1;
      ergebnis_.abbild.daten[a] = daten[i];
    }
    return std::nullopt;
  }

  AbbildErgebnis fehler(std::string meldung, int zeile) {
    return {Abbild{ergebnis_.abbild.art, {}, {}}, Dateifehler{std::move(meldung), zeile}};
  }

  AbbildErgebnis fertig() {
    ergebnis_.abbild.belegt =
        ranges_of(belegt_.size(), [this](uint32_t a) { return belegt_[a] != 0; });
    return std::move(ergebnis_);
  }

 private:
  AbbildErgebnis ergebnis_;
  std::vector<uint8_t> belegt_;
  uint64_t bytes_;
};

// The walk over the lines of a record file shared by both formats: blank lines are skipped,
// nothing but blank lines may follow the end record, which must come when ende_noetig.
template <class Satz>
AbbildErgebnis saetze_lesen(std::string_view text, const IcTyp& typ, Dateiart art, bool ende_noetig,
                            Satz&& satz) {
  Bildaufbau bild(typ, art);
  Zeilen zeilen(text);
  std::string_view z;
  int nummer = 0;
  bool ende = false;
  while (zeilen.naechste(z)) {
    ++nummer;
    z = ohne_blanks_am_ende(z);
    if (z.empty()) continue;
    if (ende)
      return bild.fehler(std::string(z == "\x1A" ? meldung::kDosDateiende : meldung::kNachDemEnde),
                         nummer);
    if (Befund f = satz(z, bild, ende)) return bild.fehler(std::move(*f), nummer);
  }
  if (ende_noetig && !ende) return bild.fehler(std::string(meldung::kEndeFehlt), nummer + 1);
  return bild.fertig();
}

Befund satztyp_unbekannt(std::string_view typ) {
  return fill(meldung::kSatztypUnbekannt, {typ});
}
Befund satzlaenge_falsch(std::string_view typ) {
  return fill(meldung::kSatzlaengeFalsch, {typ});
}

// S-records: the address width of each record type (0: no such type).
constexpr int kSAdressbytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

// Writes records: a lead-in, bytes in hexadecimal summed on the way, the checksum, CR LF.
class Satzschreiber {
 public:
  explicit Satzschreiber(size_t platz) { out_.reserve(platz); }

  void anfang(std::string_view vorspann) {
    out_ += vorspann;
    summe_ = 0;
  }
  void byte(uint32_t b) {
    out_.push_back(kHexZiffern[(b >> 4) & 0xF]);
    out_.push_back(kHexZiffern[b & 0xF]);
    summe_ += b & 0xFF;
  }
  // Address bytes, the highest first.
  void adresse(uint32_t a, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
      byte(a >> (8 * i));
  }
  void bytes(std::span<const uint8_t> daten) {
    for (uint8_t b : daten)
      byte(b);
  }
  void ende(uint32_t (*pruefsumme)(unsigned)) {
    byte(pruefsumme(summe_));
    out_ += "\r\n";
  }
  std::string& text() { return out_; }

 private:
  std::string out_;
  unsigned summe_ = 0;
};

// Intel HEX: the two's complement of the sum; S-records: the one's complement.
uint32_t zweierkomplement(unsigned summe) {
  return (0x100 - (summe & 0xFF)) & 0xFF;
}
uint32_t einerkomplement(unsigned summe) {
  return ~summe & 0xFF;
}

}  // namespace

size_t Abbild::belegte_bytes() const {
  return std::accumulate(belegt.begin(), belegt.end(), size_t{0},
                         [](size_t n, const Bereich& b) { return n + b.anzahl; });
}

std::string Fehlertext(const Dateifehler& f) {
  if (f.zeile <= 0) return f.meldung;
  return fill(tr("Zeile %s: %s"), {std::to_string(f.zeile), f.meldung});
}

std::vector<Bereich> all_addresses(size_t n) {
  if (n == 0) return {};
  return {Bereich{0, static_cast<uint32_t>(n)}};
}

Dateiart detect_file_kind(std::string_view datei, bool roh) {
  if (roh) return Dateiart::Rohdaten;
  std::string_view erste;
  Zeilen(datei).naechste(erste);
  if (const std::optional<Notation> n = detect_notation(erste)) {
    switch (*n) {
      case Notation::Hex:
        return Dateiart::Hex;
      case Notation::Dez:
        return Dateiart::Dez;
      case Notation::Bin:
        return Dateiart::Bin;
      case Notation::Ascii:
        return Dateiart::Ascii;
      case Notation::Self:
        return Dateiart::Self;
    }
  }
  const bool text = ist_text(datei);
  const bool chip = chipgroesse(datei.size());
  if (text || !chip) {
    // A record line with blanks before it is still one, with a mistake the reader names.
    std::string_view z = erste_volle_zeile(datei);
    z.remove_prefix(std::min(z.size(), z.find_first_not_of(" \t")));
    if (z.starts_with(':')) return Dateiart::Intel_Hex;
    if (z.size() >= 2 && z[0] == 'S' && z[1] >= '0' && z[1] <= '9') return Dateiart::S_Record;
  }
  if (chip && !(text && datei.find_first_of("\r\n") != std::string_view::npos))
    return Dateiart::Rohdaten;
  return Dateiart::Unbekannt;
}

AbbildErgebnis read_intel_hex(std::string_view text, const IcTyp& typ) {
  uint64_t basis = 0;  // from the last 02 or 04 record
  std::vector<uint8_t> b;
  return saetze_lesen(
      text, typ, Dateiart::Intel_Hex, true,
      [&](std::string_view z, Bildaufbau& bild, bool& ende) -> Befund {
        if (z[0] != ':') {
          const std::size_t erstes = z.find_first_not_of(" \t");
          return std::string(erstes != std::string_view::npos && z[erstes] == ':'
                                 ? meldung::kLeerVorDoppelpunkt
                                 : meldung::kIntelHexOhneDoppelpunkt);
        }
        // Length, address (2), type, data, checksum.
        if (Befund f = satz_bytes(
                z.substr(1), 2, 5, [](const std::vector<uint8_t>& s) { return size_t{5} + s[0]; },
                b))
          return f;
        const unsigned summe = std::accumulate(b.begin(), b.end() - 1, 0u);
        if (zweierkomplement(summe) != b.back())
          return pruefsumme_falsch(b.back(), static_cast<uint8_t>(zweierkomplement(summe)));
        const uint32_t adresse = static_cast<uint32_t>(b[1] << 8 | b[2]);
        const std::span<const uint8_t> daten(b.data() + 4, b[0]);
        const auto typ_text = [&] { return hex_text(b[3], 2); };
        switch (b[3]) {
          case 0x00:
            return bild.ablegen(basis + adresse, daten);
          case 0x01:
            if (!daten.empty()) return satzlaenge_falsch(typ_text());
            ende = true;
            return std::nullopt;
          case 0x02:
          case 0x04:
            if (daten.size() != 2) return satzlaenge_falsch(typ_text());
            basis = static_cast<uint64_t>(daten[0] << 8 | daten[1]) << (b[3] == 0x02 ? 4 : 16);
            return std::nullopt;
          case 0x03:
          case 0x05:
            // A start address for a processor: nothing for a memory chip.
            if (daten.size() != 4) return satzlaenge_falsch(typ_text());
            return std::nullopt;
          default:
            return satztyp_unbekannt(typ_text());
        }
      });
}

AbbildErgebnis read_s_record(std::string_view text, const IcTyp& typ) {
  uint32_t datensaetze = 0;
  std::vector<uint8_t> b;
  return saetze_lesen(
      // The end record carries a start address; without one, srec_cat writes none.
      text, typ, Dateiart::S_Record, false,
      [&](std::string_view z, Bildaufbau& bild, bool& ende) -> Befund {
        if (z[0] != 'S') return std::string(meldung::kSRecordOhneS);
        if (z.size() < 2) return std::string(meldung::kSatzZuKurz);
        const std::string typ_text(z.substr(0, 2));
        const int typ = z[1] - '0';
        if (typ < 0 || typ > 9 || kSAdressbytes[typ] == 0) return satztyp_unbekannt(typ_text);
        const auto adressbytes = static_cast<size_t>(kSAdressbytes[typ]);
        // Count, address, data, checksum; the count covers all after itself.
        if (Befund f = satz_bytes(
                z.substr(2), 3, 1, [](const std::vector<uint8_t>& s) { return size_t{1} + s[0]; },
                b))
          return f;
        if (b.size() < 2 + adressbytes) return std::string(meldung::kSatzZuKurz);
        const unsigned summe = std::accumulate(b.begin(), b.end() - 1, 0u);
        if (einerkomplement(summe) != b.back())
          return pruefsumme_falsch(b.back(), static_cast<uint8_t>(einerkomplement(summe)));
        uint32_t adresse = 0;
        for (size_t i = 0; i < adressbytes; ++i)
          adresse = adresse << 8 | b[1 + i];
        const std::span<const uint8_t> daten(b.data() + 1 + adressbytes,
                                             b.size() - 2 - adressbytes);
        switch (typ) {
          case 0:
            return std::nullopt;  // the header: a name for people
          case 1:
          case 2:
          case 3:
            ++datensaetze;
            return bild.ablegen(adresse, daten);
          case 5:
          case 6:
            if (!daten.empty()) return satzlaenge_falsch(typ_text);
            if (adresse != datensaetze)
              return fill(meldung::kSatzanzahlFalsch,
                          {std::to_string(datensaetze), std::to_string(adresse)});
            return std::nullopt;
          default:  // 7, 8, 9: the end, with a start address for a processor
            if (!daten.empty()) return satzlaenge_falsch(typ_text);
            ende = true;
            return std::nullopt;
        }
      });
}

AbbildErgebnis read_raw(std::string_view datei, const IcTyp& typ) {
  AbbildErgebnis e;
  e.abbild.art = Dateiart::Rohdaten;
  if (datei.size() > static_cast<size_t>(typ.bytes)) {
    e.fehler = Dateifehler{fill(meldung::kRohdatenZuGross, {std::to_string(datei.size()), typ.name,
                                                            std::to_string(typ.bytes)}),
                           0};
    return e;
  }
  e.abbild.daten.assign(static_cast<size_t>(typ.bytes), 0);
  std::copy(datei.begin(), datei.end(), e.abbild.daten.begin());
  e.abbild.belegt = all_addresses(datei.size());
  return e;
}

namespace {

// The file read as the kind art: a record file or raw image by its reader, anything else as a
// source text.
AbbildErgebnis als_art_lesen(std::string_view datei, std::string_view ic_typ, Dateiart art) {
  const IcTyp& typ = ic_typ_plan(ic_typ);
  switch (art) {
    case Dateiart::Intel_Hex:
      return read_intel_hex(datei, typ);
    case Dateiart::S_Record:
      return read_s_record(datei, typ);
    case Dateiart::Rohdaten:
      return read_raw(datei, typ);
    case Dateiart::Unbekannt: {
      // Bytes no text line holds: the header a source text needs is not what is missing.
      std::string_view erste;
      Zeilen(datei).naechste(erste);
      if (std::any_of(erste.begin(), erste.end(), [](char c) {
            const auto b = static_cast<uint8_t>(c);
            return (b < 0x20 && c != '\t') || b == 0x7F;
          }))
        return {Abbild{art, {}, {}}, Dateifehler{std::string(meldung::kDateiartUnbekannt), 0}};
      break;
    }
    default:
      break;
  }
  const QuelltextErgebnis q = read_source(datei, ic_typ);
  if (q.fehler) return {Abbild{art, {}, {}}, Dateifehler{q.fehler->meldung, q.fehler->zeile}};
  AbbildErgebnis e;
  e.abbild.art = art;
  const auto bytes = static_cast<size_t>(typ.bytes);
  e.abbild.daten.assign(q.daten.begin(), q.daten.begin() + static_cast<ptrdiff_t>(bytes));
  e.abbild.belegt = ranges_of(bytes, [&q](uint32_t a) { return q.benannt[a]; });
  for (const QuelltextWarnung& w : q.warnungen)
    e.warnungen.push_back(Dateifehler{Warnungstext(w), w.zeile});
  return e;
}

bool ist_notation(Dateiart art) {
  return art == Dateiart::Hex || art == Dateiart::Dez || art == Dateiart::Bin ||
         art == Dateiart::Ascii || art == Dateiart::Self;
}

// How a message names a reading of the file.
std::string lesart(Dateiart art, std::size_t bytes) {
  switch (art) {
    case Dateiart::Intel_Hex:
      return std::string(meldung::kIntelHex);
    case Dateiart::S_Record:
      return std::string(meldung::kSRecord);
    case Dateiart::Rohdaten:
      return meldung::kRohdaten.str() + " (" + std::to_string(bytes) + " " + meldung::kBytes.str() +
             ")";
    default:
      return std::string(meldung::kQuelltext);
  }
}

}  // namespace

AbbildErgebnis read_image(std::string_view datei, std::string_view ic_typ, bool roh) {
  if (datei.empty()) return {Abbild{}, Dateifehler{std::string(meldung::kKeineDatenBrennen), 0}};
  return als_art_lesen(datei, ic_typ, detect_file_kind(datei, roh));
}

std::optional<Eingabeart> find_input_kind(std::string_view name) {
  for (const auto& [text, art] : kEingabearten)
    if (name.size() == text.size() &&
        std::equal(name.begin(), name.end(), text.begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
      return art;
  return std::nullopt;
}

AbbildErgebnis read_input(std::string_view datei, std::string_view ic_typ, Eingabeart eingabe) {
  if (datei.empty()) return {Abbild{}, Dateifehler{std::string(meldung::kKeineDatenBrennen), 0}};
  switch (eingabe) {
    case Eingabeart::Roh:
      return als_art_lesen(datei, ic_typ, Dateiart::Rohdaten);
    case Eingabeart::Intel_Hex:
      return als_art_lesen(datei, ic_typ, Dateiart::Intel_Hex);
    case Eingabeart::S_Record:
      return als_art_lesen(datei, ic_typ, Dateiart::S_Record);
    case Eingabeart::Text: {
      const Dateiart art = detect_file_kind(datei);
      return als_art_lesen(datei, ic_typ, ist_notation(art) ? art : Dateiart::Hex);
    }
    case Eingabeart::Erkennen:
      break;
  }
  const Dateiart art = detect_file_kind(datei);
  if (art == Dateiart::Rohdaten || !chipgroesse(datei.size()))
    return als_art_lesen(datei, ic_typ, art);
  // A file of a chip's size that also looks like text: a raw image read from a chip may hold
  // text bytes (a fill of 0x3A, lines a device keeps there). Where both readings work, the user
  // must say which is meant; where the text does not read, it is an image, unless it is plainly
  // a text with a mistake: a source text's header, or record lines.
  AbbildErgebnis text = als_art_lesen(datei, ic_typ, art);
  const bool zeilen = ist_text(datei) && datei.find_first_of("\r\n") != std::string_view::npos;
  if (text.fehler) {
    if (ist_notation(art) || (art != Dateiart::Unbekannt && zeilen)) return text;
    return als_art_lesen(datei, ic_typ, Dateiart::Rohdaten);
  }
  AbbildErgebnis e;
  e.abbild.art = art;
  const std::string_view name = art == Dateiart::Intel_Hex  ? "ihex"
                                : art == Dateiart::S_Record ? "srec"
                                                            : "text";
  e.fehler = Dateifehler{
      fill(meldung::kMehrdeutig, {lesart(Dateiart::Rohdaten, datei.size()), lesart(art, 0), name}),
      0, true};
  return e;
}

std::string write_intel_hex(std::span<const uint8_t> daten, std::span<const Bereich> belegt) {
  Satzschreiber s(daten.size() / 16 * 45 + 64);
  uint32_t oben = 0;  // the upper 16 address bits the reader holds
  for (const Bereich& b : belegt) {
    for (uint32_t a = b.anfang; a < b.ende();) {
      // A record never passes a 64 KiB boundary, where the next 04 record must come first.
      const uint32_t n = std::min({16u, b.ende() - a, 0x10000u - (a & 0xFFFF)});
      if ((a >> 16) != oben) {
        oben = a >> 16;
        s.anfang(":");
        s.byte(2);
        s.adresse(0, 2);
        s.byte(0x04);
        s.adresse(oben, 2);
        s.ende(zweierkomplement);
      }
      s.anfang(":");
      s.byte(n);
      s.adresse(a & 0xFFFF, 2);
      s.byte(0x00);
      s.bytes(daten.subspan(a, n));
      s.ende(zweierkomplement);
      a += n;
    }
  }
  s.text() += ":00000001FF\r\n";
  return std::move(s.text());
}

std::string write_s_record(std::span<const uint8_t> daten, std::span<const Bereich> belegt,
                           std::string_view kopf) {
  const size_t letzte = daten.empty() ? 0 : daten.size() - 1;
  const int adressbytes = letzte <= 0xFFFF ? 2 : letzte <= 0xFFFFFF ? 3 : 4;
  const char daten_typ = static_cast<char>('1' + (adressbytes - 2));
  Satzschreiber s(daten.size() / 16 * 48 + 64);
  s.anfang("S0");
  const size_t kopf_bytes = std::min<size_t>(kopf.size(), 252);
  s.byte(static_cast<uint32_t>(3 + kopf_bytes));
  s.adresse(0, 2);
  s.bytes(std::span(reinterpret_cast<const uint8_t*>(kopf.data()), kopf_bytes));
  s.ende(einerkomplement);
  uint32_t anzahl = 0;
  for (const Bereich& b : belegt) {
    for (uint32_t a = b.anfang; a < b.ende();) {
      const uint32_t n = std::min(16u, b.ende() - a);
      s.anfang(std::string{'S', daten_typ});
      s.byte(static_cast<uint32_t>(adressbytes) + n + 1);
      s.adresse(a, adressbytes);
      s.bytes(daten.subspan(a, n));
      s.ende(einerkomplement);
      ++anzahl;
      a += n;
    }
  }
  const int anzahl_bytes = anzahl <= 0xFFFF ? 2 : 3;
  s.anfang(anzahl_bytes == 2 ? "S5" : "S6");
  s.byte(static_cast<uint32_t>(anzahl_bytes) + 1);
  s.adresse(anzahl, anzahl_bytes);
  s.ende(einerkomplement);
  // The end record's address width matches the data records': S9 after S1, S8 after S2, S7
  // after S3.
  s.anfang(std::string{'S', static_cast<char>('9' - (adressbytes - 2))});
  s.byte(static_cast<uint32_t>(adressbytes) + 1);
  s.adresse(0, adressbytes);
  s.ende(einerkomplement);
  return std::move(s.text());
}

}  // namespace zub
