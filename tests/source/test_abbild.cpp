// SPDX-License-Identifier: GPL-3.0-or-later
// The image files of other tools (raw, Intel HEX, S-records), the detection of the eight kinds
// of file, and the bytes and addresses a file gives a burn.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/meldungen.h"
#include "source/abbild.h"
#include "source/formate.h"
#include "source/listing.h"
#include "tests/support/zufall.h"

namespace zub {
namespace {}  // namespace

void PrintTo(const Dateifehler& f, std::ostream* os) {
  *os << Fehlertext(f);
}

namespace {

using test::zufall;

// Views the vector's bytes as characters without copying; the view is only valid while the vector
// lives and is not resized.
std::string_view sv(const std::vector<uint8_t>& v) {
  return {reinterpret_cast<const char*>(v.data()), v.size()};
}

// The rows of the table and the larger chips still to come, up to the 24M02.
std::vector<IcTyp> alle_groessen() {
  // The table's rows come first, then seven more sizes: 4096 doubling to 262144 inclusive, that is
  // 2^12 to 2^18 bytes.
  std::vector<IcTyp> t(kIcTypen.begin(), kIcTypen.end());
  for (int bytes = 4096; bytes <= 262144; bytes *= 2)
    t.push_back({"24Cxx", bytes, bytes / 256, 64, 2});
  return t;
}

// Any format other than Intel HEX and S-record falls through to the raw reader.
AbbildErgebnis lesen_als(Format f, std::string_view text, const IcTyp& typ) {
  switch (f) {
    case Format::Intel_Hex:
      return read_intel_hex(text, typ);
    case Format::S_Record:
      return read_s_record(text, typ);
    default:
      return read_raw(text, typ);
  }
}

// The raw branch copies the whole image and ignores belegt; only the two record formats write just
// the occupied ranges.
std::string schreiben_als(Format f, const std::vector<uint8_t>& bild,
                          const std::vector<Bereich>& belegt) {
  switch (f) {
    case Format::Intel_Hex:
      return write_intel_hex(bild, belegt);
    case Format::S_Record:
      return write_s_record(bild, belegt, "ZUB");
    default:
      return std::string(sv(bild));
  }
}

// A random image of every size goes through each writer and back through the matching reader, and
// must return byte for byte with every address occupied.
TEST(Abbild, JedeGroesseDurchJedesFormatUndZurueck) {
  for (const IcTyp& typ : alle_groessen()) {
    // zufall gets the chip's byte count both as the length and as its second argument.
    const std::vector<uint8_t> bild = zufall(static_cast<size_t>(typ.bytes), typ.bytes);
    for (Format f : {Format::Roh, Format::Intel_Hex, Format::S_Record}) {
      // The trace names the size and the format's number, which a failure inside the nested loops
      // could not otherwise show.
      SCOPED_TRACE(std::to_string(typ.bytes) + " bytes, format " + std::to_string(int(f)));
      const std::string datei = schreiben_als(f, bild, all_addresses(bild.size()));
      const AbbildErgebnis e = lesen_als(f, datei, typ);
      ASSERT_FALSE(e.fehler) << Fehlertext(*e.fehler);
      EXPECT_EQ(e.abbild.daten, bild);
      EXPECT_EQ(e.abbild.belegt, all_addresses(bild.size()));
      EXPECT_EQ(e.abbild.belegte_bytes(), bild.size());
    }
  }
}

// Unlike the test above, the format and chip are given by name, and the kind must be found from
// the file's content alone before read_image reads it.
TEST(Abbild, JedeChipgroesseDesTypsWirdAlsDateiErkanntUndGelesen) {
  for (const IcTyp& typ : kIcTypen) {
    const std::vector<uint8_t> bild = zufall(static_cast<size_t>(typ.bytes), 7);
    const std::vector<Bereich> alle = all_addresses(bild.size());
    for (const auto& [name, art] :
         {std::pair{"raw", Dateiart::Rohdaten}, std::pair{"ihex", Dateiart::Intel_Hex},
          std::pair{"srec", Dateiart::S_Record}}) {
      SCOPED_TRACE(std::string(typ.name) + " " + name);
      const std::string datei = write_data(bild, alle, typ.name, name);
      EXPECT_EQ(detect_file_kind(datei), art);
      const AbbildErgebnis e = read_image(datei, typ.name);
      ASSERT_FALSE(e.fehler) << Fehlertext(*e.fehler);
      EXPECT_EQ(e.abbild.art, art);
      EXPECT_EQ(e.abbild.daten, bild);
    }
  }
}

// Intel HEX checksum is the two's complement of the byte sum. For the first record,
// 03+00+00+00+01+02+03 = 09, so F7. For the second, 01+00+7F+00+41 = C1, so 3F. The gap between
// the two ranges gets no record.
TEST(Abbild, IntelHexZeilenGenau) {
  std::vector<uint8_t> bild(128, 0);
  bild[0] = 1;
  bild[1] = 2;
  bild[2] = 3;
  bild[0x7F] = 0x41;
  EXPECT_EQ(write_intel_hex(bild, std::vector<Bereich>{{0, 3}, {0x7F, 1}}),
            ":03000000010203F7\r\n"
            ":01007F00413F\r\n"
            ":00000001FF\r\n");
  // 16 data bytes a line.
  const std::string ganz = write_intel_hex(bild, all_addresses(128));
  EXPECT_TRUE(ganz.starts_with(":10000000010203" + std::string(26, '0') + "EA\r\n:10001000"))
      << ganz.substr(0, 60);
  // 128 bytes in 16-byte records make 8 lines of 45 characters, plus the 13-character end record:
  // 373.
  EXPECT_EQ(ganz.size(), 8 * 45 + 13);
}

TEST(Abbild, IntelHexJenseits64KiBMitErweiterterLinearerAdresse) {
  const std::vector<uint8_t> bild = zufall(131072, 3);
  const std::string datei = write_intel_hex(bild, all_addresses(bild.size()));
  // The type-04 record must come right after the record at FFF0, 45 characters on. Its checksum is
  // 02+04+01 = 07, so F9, and it sets the upper address half to 0001.
  EXPECT_EQ(datei.find(":02000004"), datei.find(":10FFF000") + 45);
  EXPECT_NE(datei.find(":10FFF000"), std::string::npos);
  EXPECT_NE(datei.find("\r\n:020000040001F9\r\n:10000000"), std::string::npos);
  EXPECT_EQ(datei.find(":020000040000"), std::string::npos);  // none needed below 64 KiB
}

// A type-02 record gives a segment multiplied by 16: 1000h × 16 = 10000h, plus the record's offset
// 0010h, puts 41h and 42h at 10010h and 10011h.
TEST(Abbild, IntelHexSegmentadresse02) {
  const IcTyp gross{"24M01", 131072, 512, 256, 2};
  // Segment 1000h: address 10000h + 0010h.
  const AbbildErgebnis e =
      read_intel_hex(":020000021000EC\r\n:0200100041426B\r\n:00000001FF\r\n", gross);
  ASSERT_FALSE(e.fehler) << Fehlertext(*e.fehler);
  EXPECT_EQ(e.abbild.daten[0x10010], 0x41);
  EXPECT_EQ(e.abbild.daten[0x10011], 0x42);
  EXPECT_EQ(e.abbild.belegt, (std::vector<Bereich>{{0x10010, 2}}));
}

// Records of types 03 and 05 are accepted without storing anything. Blank lines, trailing blanks
// and bare LF line ends are skipped, so only the single byte at 5 counts as occupied.
TEST(Abbild, IntelHexStartadressenUndLeerzeilenStoerenNicht) {
  const AbbildErgebnis e = read_intel_hex(
      "\r\n:0400000300000000F9\r\n:01000500AA50  \n\n:0400000500000000F7\n"
      ":00000001FF\r\n\r\n",
      kIcTypen[0]);
  ASSERT_FALSE(e.fehler) << Fehlertext(*e.fehler);
  EXPECT_EQ(e.abbild.daten[5], 0xAA);
  EXPECT_EQ(e.abbild.belegt, (std::vector<Bereich>{{5, 1}}));
}

// The S-record checksum is the ones' complement of the sum of count, address and data. The header
// carries the chip name's characters, 08+32+34+43+30+31 = 112h, whose low byte 12h gives ED. S5
// counts the one data record, and S9 ends the file.
TEST(Abbild, SRecordZeilenGenau) {
  std::vector<uint8_t> bild(128, 0);
  bild[0] = 1;
  bild[1] = 2;
  bild[2] = 3;
  EXPECT_EQ(write_s_record(bild, std::vector<Bereich>{{0, 3}}, "24C01"),
            "S00800003234433031ED\r\n"
            "S1060000010203F3\r\n"
            "S5030001FB\r\n"
            "S9030000FC\r\n");
  // The end record may be missing (srec_cat writes none without a start address).
  const AbbildErgebnis e = read_s_record("S1060000010203F3\r\nS5030001FB\r\n", kIcTypen[0]);
  ASSERT_FALSE(e.fehler) << Fehlertext(*e.fehler);
  EXPECT_EQ(e.abbild.belegt, (std::vector<Bereich>{{0, 3}}));
}

// 128 KiB needs three-byte addresses, so every data record is S2 and none is S1. The 8192 records
// of 16 bytes are counted in S5 as 2000h, and the end record becomes S8 to match.
TEST(Abbild, SRecordAdressbreiteNachDerChipgroesse) {
  const std::vector<uint8_t> bild = zufall(131072, 4);
  const std::string datei = write_s_record(bild, all_addresses(bild.size()), "24M01");
  EXPECT_NE(datei.find("\r\nS214000000"), std::string::npos);
  EXPECT_NE(datei.find("\r\nS21401FFF0"), std::string::npos);  // the last line of data
  EXPECT_EQ(datei.find("\r\nS1"), std::string::npos);
  EXPECT_NE(datei.find("\r\nS5032000DC\r\nS804000000FB\r\n"), std::string::npos);  // 8192 records
  EXPECT_TRUE(datei.ends_with("S804000000FB\r\n"));
}

// One S-record of type typ over the bytes after the count: the count and the checksum added.
std::string s_satz(char typ, const std::vector<uint8_t>& bytes) {
  static constexpr char kZiffern[] = "0123456789ABCDEF";
  std::string z{'S', typ};
  unsigned summe = 0;
  auto byte = [&](unsigned b) {
    z += kZiffern[b >> 4];
    z += kZiffern[b & 15];
    summe += b;
  };
  byte(static_cast<unsigned>(bytes.size()) + 1);
  for (uint8_t b : bytes)
    byte(b);
  byte(~summe & 0xFF);
  return z + "\r\n";
}

// Record i holds address bytes 0, i>>15, i>>7, i<<1, which is address 2·i, and one 55h byte there.
// The 70000 isolated bytes each form their own range. 70000 = 011170h does not fit S5's two bytes,
// so S6's three-byte count is needed, and S7 ends with a four-byte address.
TEST(Abbild, SRecordS3S7UndS6) {
  // 70000 records of four-byte addresses: the count needs S6.
  const IcTyp gross{"groß", 1 << 18, 1024, 256, 2};
  std::string t = "S00600004844521B\r\n";
  for (uint32_t i = 0; i < 70000; ++i)
    t += s_satz('3', {0, static_cast<uint8_t>(i >> 15), static_cast<uint8_t>(i >> 7),
                      static_cast<uint8_t>(i << 1), 0x55});
  t += "S60401117079\r\nS70500000000FA\r\n";
  // Checks the helper against the hand-written count record: 04+01+11+70 = 86h, complemented to
  // 79h.
  EXPECT_EQ(s_satz('6', {0x01, 0x11, 0x70}), "S60401117079\r\n");
  const AbbildErgebnis e = read_s_record(t, gross);
  ASSERT_FALSE(e.fehler) << Fehlertext(*e.fehler);
  EXPECT_EQ(e.abbild.belegte_bytes(), 70000u);
  EXPECT_EQ(e.abbild.belegt.size(), 70000u);
  EXPECT_EQ(e.abbild.daten[2 * 69999], 0x55);
  // The odd address after the last stored byte lies in a gap and stays 0.
  EXPECT_EQ(e.abbild.daten[2 * 69999 + 1], 0);
}

// The ranges written at 100 (16 bytes) and 116 (3 bytes) touch, so reading merges them into one
// range of 19. This gives 5 + 19 + 1 = 25 occupied bytes, and every other address reads back as 0
// rather than as the image's random byte.
TEST(Abbild, LueckenSindEineEigenschaftDerDatei) {
  std::vector<uint8_t> bild = zufall(2048, 9);
  const std::vector<Bereich> belegt{{0, 5}, {100, 16}, {116, 3}, {2047, 1}};
  for (Format f : {Format::Intel_Hex, Format::S_Record}) {
    const AbbildErgebnis e = lesen_als(f, schreiben_als(f, bild, belegt), kIcTypen[4]);
    ASSERT_FALSE(e.fehler) << Fehlertext(*e.fehler);
    EXPECT_EQ(e.abbild.belegt, (std::vector<Bereich>{{0, 5}, {100, 19}, {2047, 1}}));
    EXPECT_EQ(e.abbild.belegte_bytes(), 25u);
    for (size_t a = 0; a < 2048; ++a) {
      const bool drin = a < 5 || (a >= 100 && a < 119) || a == 2047;
      ASSERT_EQ(e.abbild.daten[a], drin ? bild[a] : 0) << a;
    }
  }
}

// A bad file: its text, the chip type, and the message with its line.
struct Schlecht {
  const char* name;
  Format format;
  std::string text;
  Dateifehler fehler;
};

// Prints only the row's name, keeping the long texts out of gtest's parameter output.
void PrintTo(const Schlecht& s, std::ostream* os) {
  *os << s.name;
}

class SchlechteDatei : public testing::TestWithParam<Schlecht> {};

// The file is read twice: once by the reader of its stated format, then by read_image, which must
// pick the same reader from the content and give the same error. A failed read leaves the image
// and its ranges empty.
TEST_P(SchlechteDatei, MeldetZeileUndWasFalschIst) {
  const Schlecht& s = GetParam();
  const AbbildErgebnis e = lesen_als(s.format, s.text, kIcTypen[0]);
  ASSERT_TRUE(e.fehler);
  EXPECT_EQ(*e.fehler, s.fehler);
  EXPECT_TRUE(e.abbild.daten.empty());
  EXPECT_TRUE(e.abbild.belegt.empty());
  // Told by content, the same.
  const AbbildErgebnis f = read_image(s.text, "24C01");
  ASSERT_TRUE(f.fehler);
  EXPECT_EQ(*f.fehler, s.fehler);
}

const std::string kHexGut = ":03000000010203F7\r\n";
const std::string kSGut = "S1060000010203F3\r\n";

INSTANTIATE_TEST_SUITE_P(
    Faelle, SchlechteDatei,
    testing::Values(
        Schlecht{"HexPruefsumme",
                 Format::Intel_Hex,
                 kHexGut + ":0300030001020300\r\n",
                 {"Prüfsumme falsch (gelesen 00, richtig F4) !", 2}},
        Schlecht{"HexZuKurz",
                 Format::Intel_Hex,
                 kHexGut + "\r\n:0300030001F4\r\n",
                 {"Datensatz zu kurz !", 3}},
        Schlecht{
            "HexKuerzerAlsKopf", Format::Intel_Hex, ":00000001\r\n", {"Datensatz zu kurz !", 1}},
        Schlecht{"HexZuLang", Format::Intel_Hex, ":00000001FFAA\r\n", {"Datensatz zu lang !", 1}},
        Schlecht{"HexUngeradeZiffern",
                 Format::Intel_Hex,
                 ":00000001FF0\r\n",
                 {"Datensatz zu lang !", 1}},
        Schlecht{"HexKeineZiffer",
                 Format::Intel_Hex,
                 kHexGut + ":03000300010G03F4\r\n",
                 {"Spalte 13: \"G\" ist keine Hexadezimalziffer !", 2}},
        Schlecht{"HexSteuerzeichen",
                 Format::Intel_Hex,
                 ":0000\x07"
                 "0001FF\r\n",
                 {"Spalte 6: 07h ist keine Hexadezimalziffer !", 1}},
        Schlecht{"HexJenseitsDesChips",
                 Format::Intel_Hex,
                 kHexGut + ":02007F004142FC\r\n",
                 {"Adresse 0080h: Ihr EEProm besitzt diese Adresse nicht !", 2}},
        Schlecht{"HexJenseitsPerErweiterung",
                 Format::Intel_Hex,
                 ":020000040001F9\r\n:0100000041BE\r\n",
                 {"Adresse 10000h: Ihr EEProm besitzt diese Adresse nicht !", 2}},
        Schlecht{"HexSatztyp",
                 Format::Intel_Hex,
                 kHexGut + ":00000006FA\r\n",
                 {"Unbekannter Satztyp 06 !", 2}},
        Schlecht{"HexLaengeDesEndes",
                 Format::Intel_Hex,
                 ":0100000100FE\r\n",
                 {"Falsche Länge für Satztyp 01 !", 1}},
        Schlecht{"HexDoppelt",
                 Format::Intel_Hex,
                 kHexGut + ":0100020009F4\r\n",
                 {"Adresse 0002h: Adresse schon einmal verwendet !", 2}},
        Schlecht{"HexOhneDoppelpunkt",
                 Format::Intel_Hex,
                 kHexGut + "00000001FF\r\n",
                 {"Ein Intel-HEX-Satz beginnt mit \":\" !", 2}},
        Schlecht{"HexOhneEnde",
                 Format::Intel_Hex,
                 kHexGut + kHexGut.substr(0, 8),
                 {"Datensatz zu kurz !", 2}},
        Schlecht{"HexEndeFehlt", Format::Intel_Hex, kHexGut + "\r\n", {"Der Ende-Satz fehlt !", 3}},
        Schlecht{"HexNachDemEnde",
                 Format::Intel_Hex,
                 ":00000001FF\r\n" + kHexGut,
                 {"Daten nach dem Ende-Satz !", 2}},
        Schlecht{"SPruefsumme",
                 Format::S_Record,
                 kSGut + "S1060003010203F3\r\n",
                 {"Prüfsumme falsch (gelesen F3, richtig F0) !", 2}},
        Schlecht{
            "SZuKurz", Format::S_Record, kSGut + "S1060003010203\r\n", {"Datensatz zu kurz !", 2}},
        Schlecht{
            "SZuKurzFuerDieAdresse", Format::S_Record, "S20300FC\r\n", {"Datensatz zu kurz !", 1}},
        Schlecht{"SKeineZiffer",
                 Format::S_Record,
                 kSGut + "S10600030102x3F0\r\n",
                 {"Spalte 13: \"x\" ist keine Hexadezimalziffer !", 2}},
        Schlecht{"SJenseitsDesChips",
                 Format::S_Record,
                 kSGut + "S105007F4142F8\r\n",
                 {"Adresse 0080h: Ihr EEProm besitzt diese Adresse nicht !", 2}},
        Schlecht{"SSatztyp",
                 Format::S_Record,
                 kSGut + "S4030000FC\r\n",
                 {"Unbekannter Satztyp S4 !", 2}},
        Schlecht{"SSatztypKeineZiffer",
                 Format::S_Record,
                 kSGut + "SX030000FC\r\n",
                 {"Unbekannter Satztyp SX !", 2}},
        Schlecht{"SAnzahl",
                 Format::S_Record,
                 kSGut + "S5030002FA\r\nS9030000FC\r\n",
                 {"Satzanzahl falsch (gezählt 1, angegeben 2) !", 2}},
        Schlecht{"SOhneS",
                 Format::S_Record,
                 kSGut + "s9030000FC\r\n",
                 {"Ein S-Record beginnt mit \"S\" !", 2}},
        Schlecht{"SNachDemEnde",
                 Format::S_Record,
                 "S9030000FC\r\n" + kSGut,
                 {"Daten nach dem Ende-Satz !", 2}}),
    [](const testing::TestParamInfo<Schlecht>& i) { return std::string(i.param.name); });

TEST(Abbild, RohdatenGroesserAlsDerChipWerdenAbgelehnt) {
  const std::vector<uint8_t> bild = zufall(2048, 5);
  const AbbildErgebnis e = read_image(sv(bild), "24C02");
  ASSERT_TRUE(e.fehler);
  EXPECT_EQ(*e.fehler, (Dateifehler{"Die Rohdaten (2048 Bytes) sind größer als der 24C02 (256 "
                                    "Bytes) !",
                                    0}));
  EXPECT_EQ(Fehlertext(*e.fehler), e.fehler->meldung);
}

// Only the 256 bytes the file holds are occupied; the rest of the 2048-byte image is zero-filled.
TEST(Abbild, KleinereRohdatenNennenDieBytesDieSieFuellen) {
  const std::vector<uint8_t> bild = zufall(256, 6);
  const AbbildErgebnis e = read_image(sv(bild), "24C16");
  ASSERT_FALSE(e.fehler);
  EXPECT_EQ(e.abbild.art, Dateiart::Rohdaten);
  EXPECT_EQ(e.abbild.belegt, (std::vector<Bereich>{{0, 256}}));
  ASSERT_EQ(e.abbild.daten.size(), 2048u);
  EXPECT_TRUE(std::equal(bild.begin(), bild.end(), e.abbild.daten.begin()));
  EXPECT_EQ(std::count(e.abbild.daten.begin() + 256, e.abbild.daten.end(), 0), 2048 - 256);

  // A size no chip has only with --format raw.
  const std::vector<uint8_t> drei{7, 8, 9};
  // Three bytes match no chip size and hold no text, so detection gives up. The third argument of
  // read_image, true here, reads the file as raw anyway.
  EXPECT_EQ(detect_file_kind(sv(drei)), Dateiart::Unbekannt);
  const AbbildErgebnis r = read_image(sv(drei), "24C02", true);
  ASSERT_FALSE(r.fehler);
  EXPECT_EQ(r.abbild.belegt, (std::vector<Bereich>{{0, 3}}));
  EXPECT_EQ(r.abbild.daten[2], 9);
}

// A value of 0 still counts as occupied, and the later 0010:07 may overwrite it. Ranges come back
// sorted by address, and adjacent addresses 10h and 11h form one range.
TEST(Abbild, QuelltextNenntSeineAdressen) {
  // A 0 is named too; a line may store over an earlier 0, as Burn always allowed.
  const AbbildErgebnis e =
      read_image(".Format=Hex\r\n\r\n0010:00\r\n0011:05\r\n0020:FF\r\n0010:07\r\n", "24C02");
  ASSERT_FALSE(e.fehler);
  EXPECT_EQ(e.abbild.art, Dateiart::Hex);
  EXPECT_EQ(e.abbild.belegt, (std::vector<Bereich>{{0x10, 2}, {0x20, 1}}));
  ASSERT_EQ(e.abbild.daten.size(), 256u);
  EXPECT_EQ(e.abbild.daten[0x10], 7);
  EXPECT_EQ(e.abbild.daten[0x11], 5);
  EXPECT_EQ(e.abbild.daten[0x20], 0xFF);

  // Directives are matched regardless of case. .ORG sets where the following lines store, and the
  // later .org back to 0 yields the range {0,1}, which sorts before {7Eh,2}.
  const AbbildErgebnis s =
      read_image(".FORMAT=SELF\r\n.ORG$7E\r\n$01\r\n\"A\"\r\n.org%0\r\n%0\r\n", "24C01");
  ASSERT_FALSE(s.fehler);
  EXPECT_EQ(s.abbild.art, Dateiart::Self);
  EXPECT_EQ(s.abbild.belegt, (std::vector<Bereich>{{0, 1}, {0x7E, 2}}));
  EXPECT_EQ(s.abbild.daten[0x7F], 'A');
}

TEST(Abbild, QuelltextFehlerMitZeile) {
  EXPECT_EQ(read_image(".Format=Dez\r\n1:1\r\n1:2\r\n", "24C01").fehler,
            (Dateifehler{std::string(meldung::kAdresseVerwendet), 3}));
  EXPECT_EQ(read_image("text\r\n", "24C01").fehler,
            (Dateifehler{std::string(meldung::kFormatFehlt), 1}));
  EXPECT_EQ(read_image(".Format=Oct\r\n", "24C01").fehler,
            (Dateifehler{std::string(meldung::kFormatUnbekannt), 1}));
  EXPECT_EQ(read_image("", "24C01").fehler,
            (Dateifehler{std::string(meldung::kKeineDatenBrennen), 0}));
  EXPECT_EQ(read_image(std::string(200, '\x01'), "24C02").fehler,
            (Dateifehler{std::string(meldung::kDateiartUnbekannt), 0}));
  EXPECT_EQ(Fehlertext({"x !", 4}), "Zeile 4: x !");
}

struct Erkennung {
  std::string datei;
  Dateiart art;
};

TEST(Abbild, ErkenntDieAchtArtenAmInhalt) {
  const std::string blank_128(128, '\xFF');
  std::string text_128(126, 'a');
  text_128 += "\r\n";
  const std::string rekord_artig_binaer = ":" + std::string(255, '\0');
  const Erkennung faelle[] = {
      {".FORMAT=HEX\r\n", Dateiart::Hex},
      {".format=dez", Dateiart::Dez},
      {".Format=Bin\n0:1", Dateiart::Bin},
      {".FORMAT=ASCII\r\n", Dateiart::Ascii},
      {".FORMAT=SELF\r\n", Dateiart::Self},
      {".FORMAT=OCT\r\n", Dateiart::Unbekannt},  // a source text; its reader says what is wrong
      {":00000001FF\r\n", Dateiart::Intel_Hex},
      {"\r\n:00000001FF\r\n", Dateiart::Intel_Hex},
      {":kaputt", Dateiart::Intel_Hex},  // its reader says what is wrong, in which line
      {"S9030000FC\n", Dateiart::S_Record},
      {"S00600004844521B\r\nS9030000FC\r\n", Dateiart::S_Record},
      {blank_128, Dateiart::Rohdaten},
      {std::string(2048, '\0'), Dateiart::Rohdaten},
      {rekord_artig_binaer, Dateiart::Rohdaten},  // a chip's size, and no text
      {std::string(128, 'A'), Dateiart::Rohdaten},
      {text_128, Dateiart::Unbekannt},  // lines of text, though of a chip's size
      {std::string(129, '\xFF'), Dateiart::Unbekannt},
      {"Hallo\r\n", Dateiart::Unbekannt},
      {"", Dateiart::Unbekannt},
  };
  for (const Erkennung& f : faelle)
    EXPECT_EQ(detect_file_kind(f.datei), f.art) << f.datei.substr(0, 20);
  EXPECT_EQ(detect_file_kind(":00000001FF\r\n", true), Dateiart::Rohdaten);
}

// The command line's reading: a raw image read from a chip burns back even where its bytes look
// like text; a file that reads both ways is refused naming both readings; --format decides.
TEST(Eingabe, RohdatenDieWieTextAussehen) {
  // Neither image may be taken for a record file, although one starts with a colon and the other's
  // lines start with S.
  const std::string doppelpunkte(256, ':');  // a chip erased with --fill 0x3A
  std::string zeilen;
  while (zeilen.size() < 256)
    zeilen += "SERIAL=4711\r\n";
  zeilen.resize(256, ' ');
  for (const std::string& bild : {doppelpunkte, zeilen}) {
    const AbbildErgebnis e = read_input(bild, "24C02", Eingabeart::Erkennen);
    ASSERT_FALSE(e.fehler) << e.fehler->meldung;
    EXPECT_EQ(e.abbild.art, Dateiart::Rohdaten);
    EXPECT_EQ(std::string(e.abbild.daten.begin(), e.abbild.daten.end()), bild);
  }

  // 256 bytes that are also a valid source text.
  std::string text = ".Format=Hex\r\n0001:3A\r\n;";
  text += std::string(256 - text.size() - 2, 'x') + "\r\n";
  ASSERT_EQ(text.size(), 256u);
  const AbbildErgebnis beides = read_input(text, "24C02", Eingabeart::Erkennen);
  EXPECT_EQ(beides.fehler,
            (Dateifehler{"Die Datei ist lesbar als Rohdaten (256 Bytes) oder als "
                         "Quelltext: bitte --format raw oder --format text angeben !",
                         0, true}));
  const AbbildErgebnis roh = read_input(text, "24C02", Eingabeart::Roh);
  ASSERT_FALSE(roh.fehler);
  EXPECT_EQ(std::string(roh.abbild.daten.begin(), roh.abbild.daten.end()), text);
  const AbbildErgebnis quelltext = read_input(text, "24C02", Eingabeart::Text);
  ASSERT_FALSE(quelltext.fehler);
  EXPECT_EQ(quelltext.abbild.belegt, (std::vector<Bereich>{{1, 1}}));
  EXPECT_EQ(quelltext.abbild.daten[1], 0x3A);

  // A source text of a chip's size with a mistake is still a text with a mistake.
  std::string fehlerhaft = ".Format=Hex\r\n0001:3G\r\n;";
  fehlerhaft += std::string(256 - fehlerhaft.size() - 2, 'x') + "\r\n";
  const AbbildErgebnis f = read_input(fehlerhaft, "24C02", Eingabeart::Erkennen);
  ASSERT_TRUE(f.fehler);
  EXPECT_EQ(f.fehler->zeile, 2);
  EXPECT_FALSE(f.fehler->mehrdeutig);

  // Record files of a chip's size: HEX lines with a wrong checksum stay a HEX error.
  std::string hex;
  while (hex.size() < 256 - 13)
    hex += ":0100000000FE\r\n";  // checksum should be FF
  hex.resize(256 - 13, ' ');
  hex += ":00000001FF\r\n";
  ASSERT_EQ(hex.size(), 256u);
  const AbbildErgebnis h = read_input(hex, "24C02", Eingabeart::Erkennen);
  ASSERT_TRUE(h.fehler);
  EXPECT_EQ(h.fehler->zeile, 1);
  const AbbildErgebnis als_hex = read_input(":00000001FF\r\n", "24C02", Eingabeart::Intel_Hex);
  EXPECT_EQ(als_hex.abbild.art, Dateiart::Intel_Hex);

  // Input kinds are matched regardless of case; Hex is a format name, not an input kind.
  EXPECT_EQ(find_input_kind("RAW"), Eingabeart::Roh);
  EXPECT_EQ(find_input_kind("Text"), Eingabeart::Text);
  EXPECT_EQ(find_input_kind("Hex"), std::nullopt);
}

// The lookup ignores case and returns the address of the table entry itself. A prefix such as "He"
// finds nothing.
TEST(Formate, NamenInJederSchreibweise) {
  for (const Formatname& f : kFormate)
    EXPECT_EQ(format_suchen(f.name), &f);
  EXPECT_EQ(format_suchen("IHEX")->format, Format::Intel_Hex);
  EXPECT_EQ(format_suchen("ascii")->name, "ASCII");
  EXPECT_EQ(format_suchen("Raw")->format, Format::Roh);
  EXPECT_EQ(format_suchen("Oct"), nullptr);
  EXPECT_EQ(format_suchen("He"), nullptr);
}

// What a name of --format means, found as the window's help finds it from a notation's name.
TEST(Formate, TextJedesNamens) {
  for (const FormatHelp& f : kFormatHelp)
    EXPECT_EQ(format_help(f.name), &f);
  EXPECT_EQ(format_help("HEX")->text, "Adresse und Wert hexadezimal (0000:FF)");
  EXPECT_EQ(format_help("TEXT")->name, "text");
  EXPECT_EQ(format_help("SELF"), nullptr);
  EXPECT_EQ(format_help(""), nullptr);
}

// The listing notations write the whole image whatever is occupied. Intel HEX and S-record write
// only address 3: 01+03+33 = 37 gives C9, and 04+03+33 = 3A complemented gives C5.
TEST(Formate, DatenSchreibenJedesFormat) {
  std::vector<uint8_t> bild(256, 0);
  bild[3] = 0x33;
  const std::vector<Bereich> belegt{{3, 1}};
  EXPECT_EQ(write_data(bild, belegt, "24C02", "Hex"), write_listing(bild, "24C02", "Hex"));
  EXPECT_EQ(write_data(bild, belegt, "24C02", "ASCII"), write_listing(bild, "24C02", "ASCII"));
  EXPECT_EQ(write_data(bild, belegt, "24C02", "raw"), std::string(sv(bild)));
  EXPECT_EQ(write_data(bild, belegt, "24C02", "ihex"), ":0100030033C9\r\n:00000001FF\r\n");
  EXPECT_EQ(write_data(bild, belegt, "24C02", "srec"),
            "S00800003234433032EC\r\nS104000333C5\r\nS5030001FB\r\nS9030000FC\r\n");
}

// What editors and DOS tools leave in a file is named, not taken for another mistake: a UTF-8
// byte order mark before a source text or a HEX file, a blank before the colon of a HEX or BIN
// line or of an Intel HEX record, the end-of-file mark ^Z after the last line or end record.
TEST(Abbild, SpurenAndererWerkzeugeWerdenBenannt) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string kBom(meldung::kBomAmAnfang), kLeer(meldung::kLeerVorDoppelpunkt),
      kZ(meldung::kDosDateiende);
  const std::vector<std::pair<std::string, Dateifehler>> faelle = {
      {bom + ".Format=Hex\r\n0000:41\r\n", {kBom, 1}},
      {bom + ":0100000041BE\r\n:00000001FF\r\n", {kBom, 1}},
      {".Format=Hex\r\n0000 :41\r\n", {kLeer, 2}},
      {".Format=Bin\r\n0000000\t:01000001\r\n", {kLeer, 2}},
      {":0100000041BE\r\n :00000001FF\r\n", {kLeer, 2}},
      {" :0100000041BE\r\n:00000001FF\r\n", {kLeer, 1}},
      {":0100000041BE\r\n:00000001FF\r\n\x1A", {kZ, 3}},
      {"S104000041BA\r\nS9030000FC\r\n\x1A", {kZ, 3}},
      {".Format=Hex\r\n0000:41\r\n\x1A", {kZ, 3}},
  };
  for (const auto& [text, fehler] : faelle) {
    const AbbildErgebnis e = read_image(text, "24C01");
    ASSERT_TRUE(e.fehler) << text;
    EXPECT_EQ(*e.fehler, fehler) << text;
  }
  // Blanks after a DEZ or ASCII number stay what they were: the rest of the line.
  EXPECT_FALSE(read_image(".Format=Dez\r\n0000 :65\r\n", "24C01").fehler);
}

}  // namespace
}  // namespace zub
