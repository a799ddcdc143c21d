// SPDX-License-Identifier: GPL-3.0-or-later
// The source text and the listing of the chips with two word address bytes: every notation takes
// the addresses up to the chip's last one, the BIN address as many digits as that needs, and the
// listing's address text grows with the chip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/meldungen.h"
#include "source/listing.h"
#include "source/quelltext.h"
#include "tests/source/quelltext_faelle.h"

namespace zub::test {
namespace {

namespace m = meldung;

// A type's highest address in every notation, and the next one.
struct Grenze {
  std::string typ;
  int letzte;
  std::string hex_letzte, hex_danach;
  std::string bin_letzte, bin_danach;  // the next address; beyond the digits: too many digits
  bool bin_danach_zu_lang;
};

const Grenze kGrenzen[] = {
    {"24C32", 4095, "FFF", "1000", "111111111111", "1000000000000", false},
    {"24C64", 8191, "1FFF", "2000", "1111111111111", "10000000000000", true},
    {"24C128", 16383, "3FFF", "4000", "11111111111111", "100000000000000", true},
    {"24C256", 32767, "7FFF", "8000", "111111111111111", "1000000000000000", true},
    {"24C512", 65535, "FFFF", "10000", "1111111111111111", "10000000000000000", true},
    {"24C1024", 131071, "1FFFF", "20000", "11111111111111111", "100000000000000000", true},
    {"24M02", 262143, "3FFFF", "40000", "111111111111111111", "1000000000000000000", true},
};

std::vector<Fall> grenzfaelle() {
  std::vector<Fall> f;
  for (const Grenze& g : kGrenzen) {
    const std::string letzte = std::to_string(g.letzte);
    const std::string danach = std::to_string(g.letzte + 1);
    f.push_back(zeile(".FORMAT=HEX", g.typ, g.hex_letzte + ":A5", speichert({{g.letzte, 0xA5}})));
    f.push_back(zeile(".FORMAT=HEX", g.typ, g.hex_danach + ":A5", meldet(m::kAdresseFehlt)));
    f.push_back(zeile(".FORMAT=DEZ", g.typ, letzte + ":165", speichert({{g.letzte, 165}})));
    f.push_back(zeile(".FORMAT=DEZ", g.typ, danach + ":165", meldet(m::kAdresseFehlt)));
    f.push_back(zeile(".FORMAT=ASCII", g.typ, letzte + ":\"Z\"", speichert({{g.letzte, 'Z'}})));
    f.push_back(zeile(".FORMAT=ASCII", g.typ, danach + ":\"Z\"", meldet(m::kAdresseFehlt)));
    f.push_back(zeile(".FORMAT=BIN", g.typ, g.bin_letzte + ":1", speichert({{g.letzte, 1}})));
    f.push_back(zeile(".FORMAT=BIN", g.typ, g.bin_danach + ":1",
                      meldet(g.bin_danach_zu_lang ? m::kAdresseZuGross : m::kAdresseFehlt)));
    // Leading zeros are no digits of the address.
    f.push_back(
        zeile(".FORMAT=BIN", g.typ, "000000" + g.bin_letzte + ":1", speichert({{g.letzte, 1}})));
    for (const std::string& org :
         {".ORG$" + g.hex_letzte, ".ORG%" + letzte, ".ORG#" + g.bin_letzte})
      f.push_back({g.typ, text(".FORMAT=SELF", {org, "%7"}), speichert({{g.letzte, 7}})});
    for (const std::string& org : {".ORG$" + g.hex_danach, ".ORG%" + danach})
      f.push_back({g.typ, text(".FORMAT=SELF", {org}), meldet(m::kAdresseFehlt)});
    // A value beyond the last address has nowhere to go.
    f.push_back({g.typ, text(".FORMAT=SELF", {".ORG$" + g.hex_letzte, "$1", "$2"}),
                 meldet(m::kAdresseFehlt, 4)});
  }
  return f;
}

class Grenzen : public testing::TestWithParam<Fall> {};
TEST_P(Grenzen, Zeile) {
  pruefe(GetParam());
}
INSTANTIATE_TEST_SUITE_P(JederGrosseTyp, Grenzen, testing::ValuesIn(grenzfaelle()));

class Einzelfaelle : public testing::TestWithParam<Fall> {};
TEST_P(Einzelfaelle, Zeile) {
  pruefe(GetParam());
}
INSTANTIATE_TEST_SUITE_P(
    GrosseTypen, Einzelfaelle,
    testing::Values(
        // From 8000 on a hexadecimal address is the plain number, not a negative one.
        zeile(".FORMAT=HEX", "24C512", "8000:01", speichert({{0x8000, 1}})),
        zeile(".FORMAT=HEX", "24C1024", "1ABCD:01", speichert({{0x1ABCD, 1}})),
        zeile(".FORMAT=HEX", "24C512", "FFFFFFFF:01", meldet(m::kAdresseFehlt)),
        zeile(".FORMAT=HEX", "24C512", "100000000:01", meldet(m::kAdresseFehlt)),
        // Values stay bytes.
        zeile(".FORMAT=HEX", "24M02", "20000:100", meldet(m::kGroesserAlsByte)),
        zeile(".FORMAT=HEX", "24M02", "20000:FFFF", meldet(m::kUngueltigerWert)),
        zeile(".FORMAT=DEZ", "24C512", "40000:256", meldet(m::kGroesserAlsByte)),
        zeile(".FORMAT=BIN", "24C512", "1000000000000000:100000000",
              meldet(m::kWertGroesserAlsByte)),
        // The binary origin keeps the rightmost digits of the chip's address width (16 for the
        // 24C512, 13 for the 24C16).
        Fall{"24C512", text(".FORMAT=SELF", {".ORG#111000000000000001", "%9"}),
             speichert({{0x8001, 9}})},
        Fall{"24C16", text(".FORMAT=SELF", {".ORG#111000000000000001", "%9"}), speichert({{1, 9}})},
        Fall{"24M02", text(".FORMAT=SELF", {".ORG#100000000000000001", "%9"}),
             speichert({{0x20001, 9}})},
        // 24C16 and below as always: 8000 reads as a negative address.
        zeile(".FORMAT=HEX", "24C16", "8000:01", meldet(m::kUngueltigerWert))));

// The first and the last line of a listing of each type in each notation.
struct Breite {
  std::string typ, format, erste, letzte;
};

class ListingBreite : public testing::TestWithParam<Breite> {};
TEST_P(ListingBreite, ErsteUndLetzteZeile) {
  const Breite& b = GetParam();
  Brenn_Daten bild;
  bild.fill('A');
  const std::string l = write_listing(bild, b.typ, b.format);
  const size_t start = l.find("\r\n\r\n") + 4;
  EXPECT_EQ(l.substr(start, l.find("\r\n", start) - start), b.erste);
  const size_t ende = l.size() - 2;
  const size_t vorher = l.rfind("\r\n", ende - 1) + 2;
  EXPECT_EQ(l.substr(vorher, ende - vorher), b.letzte);
}

INSTANTIATE_TEST_SUITE_P(
    JederTyp, ListingBreite,
    testing::Values(
        Breite{"24C16", "Hex", "0000:41", "07FF:41"},
        Breite{"24C16", "Bin", "000000000000:01000001", "011111111111:01000001"},
        Breite{"24C32", "Hex", "0000:41", "0FFF:41"},
        Breite{"24C32", "Dez", "0000:065", "4095:065"},
        Breite{"24C32", "Bin", "000000000000:01000001", "111111111111:01000001"},
        Breite{"24C32", "ASCII", "0000:\"A\"", "4095:\"A\""},
        Breite{"24C64", "Bin", "0000000000000:01000001", "1111111111111:01000001"},
        Breite{"24C64", "Dez", "0000:065", "8191:065"},
        Breite{"24C128", "Dez", "0000:065", "16383:065"},
        Breite{"24C128", "Bin", "00000000000000:01000001", "11111111111111:01000001"},
        Breite{"24C256", "Hex", "0000:41", "7FFF:41"},
        Breite{"24C256", "Bin", "000000000000000:01000001", "111111111111111:01000001"},
        Breite{"24C512", "Hex", "0000:41", "FFFF:41"},
        Breite{"24C512", "ASCII", "0000:\"A\"", "65535:\"A\""},
        Breite{"24C512", "Bin", "0000000000000000:01000001", "1111111111111111:01000001"},
        Breite{"24C1024", "Hex", "00000:41", "1FFFF:41"},
        Breite{"24C1024", "Dez", "0000:065", "131071:065"},
        Breite{"24C1024", "Bin", "00000000000000000:01000001", "11111111111111111:01000001"},
        Breite{"24M02", "Hex", "00000:41", "3FFFF:41"},
        Breite{"24M02", "ASCII", "0000:\"A\"", "262143:\"A\""},
        Breite{"24M02", "Bin", "000000000000000000:01000001", "111111111111111111:01000001"}));

TEST(ListingBreite, DezimalWaechstAb10000AufFuenfStellen) {
  Brenn_Daten bild;
  const std::string l = write_listing(bild, "24C512", "Dez");
  EXPECT_NE(l.find("\r\n9999:000\r\n10000:000\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zub::test
