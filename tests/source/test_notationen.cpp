// SPDX-License-Identifier: GPL-3.0-or-later
// The five notations, line by line: every check in its order and every message.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "common/meldungen.h"
#include "source/quelltext.h"
#include "tests/source/quelltext_faelle.h"

namespace zub {
namespace {

using namespace test;
namespace m = meldung;

// Lets the ASCII cases join quotes into a line without escaping them.
const std::string kAnf = "\"";  // a double quote
// The missing-quote message as a std::string, which the ASCII and SELF cases expect.
const std::string kFehltText = std::string(m::kAnfuehrungFehlt);

// Every INSTANTIATE_TEST_SUITE_P below adds its cases to this one test. Each case is checked by
// pruefe.
class NotationTest : public testing::TestWithParam<Fall> {};
TEST_P(NotationTest, Zeile) {
  pruefe(GetParam());
}

// HEX and BIN default to the 24C16, whose last address is 07FF (2047). DEZ and ASCII default to
// the 24C01, whose last address is 127. For example, "0800:00" fails on the 24C16, and "0080:01"
// fails on the 24C01.
Fall hex(std::string z, Erwartet e, std::string ic = "24C16") {
  return zeile(".FORMAT=HEX", std::move(ic), std::move(z), std::move(e));
}
Fall dez(std::string z, Erwartet e, std::string ic = "24C01") {
  return zeile(".FORMAT=DEZ", std::move(ic), std::move(z), std::move(e));
}
Fall bin(std::string z, Erwartet e, std::string ic = "24C16") {
  return zeile(".FORMAT=BIN", std::move(ic), std::move(z), std::move(e));
}
Fall ascii(std::string z, Erwartet e, std::string ic = "24C01") {
  return zeile(".FORMAT=ASCII", std::move(ic), std::move(z), std::move(e));
}
Fall self(std::vector<std::string> zeilen, Erwartet e, std::string ic = "24C01") {
  const int letzte = static_cast<int>(zeilen.size()) + 1;
  if (!e.meldung.empty() && e.zeile == 2) e.zeile = letzte;
  return {std::move(ic), text(".FORMAT=SELF", zeilen), std::move(e)};
}

// On the 24C16, "0800" is out of range, but "8000" and "FFFF" are refused as invalid values. Zeros
// in front are not counted as digits. "0000:1000000FF" has nine significant digits, so it is
// refused as larger than a byte rather than wrapped to FF.
INSTANTIATE_TEST_SUITE_P(
    Hex, NotationTest,
    testing::Values(
        hex("07FF:FF", speichert({{2047, 255}})), hex("7ff:a0", speichert({{2047, 160}})),
        hex(":FF", speichert({{0, 255}})), hex("0010:", speichert()),
        hex("0010:FF ", meldet(m::kKeinHex)), hex("0x10:FF", meldet(m::kKeinHex)),
        hex("0800:00", meldet(m::kAdresseFehlt)), hex("8000:00", meldet(m::kUngueltigerWert)),
        hex("0000:100", meldet(m::kGroesserAlsByte)), hex("0000:FFFF", meldet(m::kUngueltigerWert)),
        hex("0000:10000", meldet(m::kGroesserAlsByte)),
        hex("0080:01", meldet(m::kAdresseFehlt), "24C01"),
        // Order: address characters, value characters, address range, address sign, value.
        hex("0G:FFF", meldet(m::kKeinHex)), hex("0800:G", meldet(m::kKeinHex)),
        hex("0800:FFF", meldet(m::kAdresseFehlt)), hex("FFFF:FFF", meldet(m::kUngueltigerWert)),
        hex("0001:FFFFFFFF", meldet(m::kUngueltigerWert)),
        hex("0001:80000000", meldet(m::kUngueltigerWert)),
        hex("FFFFFFFF:01", meldet(m::kUngueltigerWert)),
        hex("00000000000007FF:01", speichert({{2047, 1}})),
        hex("0:0000000000000001", speichert({{0, 1}})),
        // More than eight significant digits lie beyond 32 bits: out of range, never wrapped.
        hex("100000000:01", meldet(m::kAdresseFehlt)),
        hex("1000000000000000000:01", meldet(m::kAdresseFehlt)),
        hex("0000:100000000", meldet(m::kGroesserAlsByte)),
        hex("0000:1000000FF", meldet(m::kGroesserAlsByte)),
        hex("0000:FFFFFFFFFFFFFFFF", meldet(m::kGroesserAlsByte)),
        // The whole value counts, also beyond 16 characters.
        hex("0001:00000000000000000000FF", speichert({{1, 255}})),
        hex("0001:0000000000000000000100", meldet(m::kGroesserAlsByte))));

// Blanks inside a number are skipped, so "5:7 8" stores 78. An address with no number in it reads
// as 0, so "abc" and "O6" both go to 0. Range comes before fraction: "127.5" is out of range on
// the 24C01, while "5.5" is an invalid address. "&HFFFF" reads as negative. A comma ends the
// value, so "1,5" stores 1.
INSTANTIATE_TEST_SUITE_P(
    Dez, NotationTest,
    testing::Values(
        dez("5:7", speichert({{5, 7}})), dez("0005:007", speichert({{5, 7}})),
        dez("5:7 Kommentar", speichert({{5, 7}})), dez("5:7 8", speichert({{5, 78}})),
        dez("5:&HFF", speichert({{5, 255}})), dez("5:1e2", speichert({{5, 100}})),
        dez("abc:12", speichert({{0, 12}})), dez("127.5:1", meldet(m::kAdresseFehlt)),
        dez("5.5:1", meldet(m::kUngueltigeAdresse)), dez("-1:1", meldet(m::kNegativerWert)),
        dez("5:-1", meldet(m::kNegativerWert)), dez("5:1.5", meldet(m::kUngueltigerWert)),
        dez("5:255.5", meldet(m::kGroesserAlsByte)), dez("5:&HFFFF", meldet(m::kNegativerWert)),
        // Address before value; range before fraction.
        dez("128:1.5", meldet(m::kAdresseFehlt)), dez("5.5:300", meldet(m::kUngueltigeAdresse)),
        dez("127:255", speichert({{127, 255}})), dez("&O17:&H10", speichert({{15, 16}})),
        dez("1e999:1", meldet(m::kAdresseFehlt)), dez("5:1e999", meldet(m::kGroesserAlsByte)),
        dez("5:&H100000000", meldet(m::kGroesserAlsByte)),
        // Files written for Zahl_Lesen: blanks anywhere, prefixes, exponents, a comma ends the
        // number.
        dez("1 2 7:2 5 5", speichert({{127, 255}})), dez("&O17:&o377", speichert({{15, 255}})),
        dez("&H7F:1", speichert({{127, 1}})), dez("&HFF:1", speichert({{255, 1}}), "24C02"),
        dez("3:2.5e2", speichert({{3, 250}})), dez("3:1,5", speichert({{3, 1}})),
        dez("0006:25x", speichert({{6, 25}})), dez("O6:255", speichert({{0, 255}})),
        dez("0006:-", speichert()), dez("0006: 25 ", speichert({{6, 25}})),
        // The whole value counts, never its first 16 characters.
        dez("0001:00000000000000000000255", speichert({{1, 255}})),
        dez("0001:0000000000000000000256", meldet(m::kGroesserAlsByte))));

// In a value a blank ends the digits, so "11 11" stores 3. A blank right after the colon leaves
// nothing to store. A blank before the colon is an error. On the 24C16, "100000000000" is 2048 and
// out of range. Fourteen ones are refused as an address too large.
INSTANTIATE_TEST_SUITE_P(
    Bin, NotationTest,
    testing::Values(
        bin("011111111111:11111111", speichert({{2047, 255}})),
        bin("010000000000:00000001", speichert({{1024, 1}})),
        bin("101:1111 Kommentar", speichert({{5, 15}})), bin("101:11 11", speichert({{5, 3}})),
        bin("101: 1111", speichert()), bin(":1", speichert({{0, 1}})),
        bin("0000000000000000001:1", speichert({{1, 1}})),
        bin("101 :1", meldet(m::kLeerVorDoppelpunkt)), bin("102:1", meldet(m::kKeinBinaer)),
        bin("1:100000000", meldet(m::kWertGroesserAlsByte)),
        bin("11111111111111:0", meldet(m::kAdresseZuGross)),
        bin("11111111111111:100000000", meldet(m::kWertGroesserAlsByte)),
        bin("100000000000:0", meldet(m::kAdresseFehlt)),
        bin("10000000:1", meldet(m::kAdresseFehlt), "24C01"), bin("1:12", meldet(m::kKeinBinaer)),
        bin("12:12", meldet(m::kKeinBinaer)),
        bin("1:0000000011111111", speichert({{1, 255}})),    // leading zeros fill the window
        bin("1111111111111:1", meldet(m::kAdresseFehlt))));  // 13 digits: 8191

INSTANTIATE_TEST_SUITE_P(
    Ascii, NotationTest,
    testing::Values(
        ascii("0010:" + kAnf + "A" + kAnf, speichert({{10, 65}})),
        ascii("10:" + kAnf + "a" + kAnf, speichert({{10, 97}})),
        ascii("10:" + kAnf + " " + kAnf, speichert({{10, 32}})),
        ascii("10:" + kAnf + kAnf + kAnf, speichert({{10, 34}})),
        ascii("10:" + kAnf + kAnf, speichert({{10, 34}})),
        ascii("10:xy" + kAnf + "A" + kAnf + " Rest", speichert({{10, 65}})),
        ascii(":" + kAnf + "A" + kAnf, speichert({{0, 65}})),
        ascii("abc:" + kAnf + "A" + kAnf, speichert({{0, 65}})),
        ascii("10:" + kAnf + "AB" + kAnf, meldet(m::kZuVieleZeichen)),
        ascii("10:" + kAnf + "A", meldet(kFehltText)), ascii("10:A", meldet(zeilenfehler(2))),
        ascii("10:" + std::string(16, ' ') + kAnf + "A" + kAnf, meldet(zeilenfehler(2))),
        ascii("10:" + kAnf + "ABCDEFGHIJK" + kAnf, meldet(kFehltText)),
        ascii("10:" + kAnf + "ABCDEFGHI" + kAnf, meldet(m::kZuVieleZeichen)),  // 10th: seen
        ascii("10:" + std::string(14, ' ') + kAnf + "A" + kAnf, meldet(kFehltText)),
        ascii("200:" + kAnf + "AB" + kAnf, meldet(m::kZuVieleZeichen)),
        ascii("128:" + kAnf + "A" + kAnf, meldet(m::kAdresseFehlt)),
        ascii("127.5:" + kAnf + "A" + kAnf, meldet(m::kAdresseFehlt)),
        ascii("5.5:" + kAnf + "A" + kAnf, meldet(m::kUngueltigeAdresse)),
        ascii("-1:" + kAnf + "A" + kAnf, meldet(m::kNegativerWert)),
        ascii("&H7F:" + kAnf + "~" + kAnf, speichert({{127, 126}})),
        ascii("1 2 7:" + kAnf + "~" + kAnf, speichert({{127, 126}})),
        // The Windows-1252 code is stored, the byte as the file holds it.
        ascii("1:" + kAnf + "\x80" + kAnf, speichert({{1, 0x80}})),
        ascii("1:" + kAnf + "\x9F" + kAnf, speichert({{1, 0x9F}})),
        ascii("1:" + kAnf + "\xFF" + kAnf, speichert({{1, 0xFF}})),
        ascii("1:" + kAnf + std::string(1, '\0') + kAnf, speichert()),
        // A character whose byte is 0 leaves its address free for a later line.
        Fall{"24C01", text(".FORMAT=ASCII", {std::string("1:\"\0\"", 5), "1:\"B\""}),
             speichert({{1, 66}})},
        Fall{"24C01", text(".FORMAT=ASCII", {"10:\"A\"", "10:\"A\""}),
             meldet(m::kAdresseVerwendet, 3)},
        // A line break cannot stand between the quotes.
        Fall{"24C01", ".FORMAT=ASCII\r\n10:\"\r\n\"", meldet(kFehltText, 2, "10:\"")}));

// The worked example of a whole SELF text on a 24C02.
TEST(Self, GanzesBeispiel) {
  // "; Kopfdaten" stores nothing. "Hallo" fills addresses 0 to 4, and $0D stores 13 at 5. Next,
  // %10 stores 10 at 6 and #101 stores 5 at 7. ".org$10" moves to 16, where $ff stores 255.
  // ".ORG%100" moves to 100, where "A" stores 65.
  pruefe({"24C02",
          text(".FORMAT=SELF", {"; Kopfdaten", "\"Hallo\"", "$0D", "%10", "#101 Bits", ".org$10",
                                "$ff", ".ORG%100", "\"A\""}),
          speichert({{0, 72},
                     {1, 97},
                     {2, 108},
                     {3, 108},
                     {4, 111},
                     {5, 13},
                     {6, 10},
                     {7, 5},
                     {16, 255},
                     {100, 65}})});
}

const std::string kOrg = ".ORG";

// A stored 0 leaves its address free, so "$00" followed by ".ORG%0" and "$05" stores 5 at 0. After
// "$07" the same steps report the address as used. A decimal origin rounds a half to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4. The directive is accepted as ".ORG", ".Org" or ".org",
// but ".oRG" is a syntax error. ".ORG%126" followed by "ABC" fills 126 and 127, then runs out of
// room for "C".
INSTANTIATE_TEST_SUITE_P(
    Self, NotationTest,
    testing::Values(
        self({"#11111111"}, speichert({{0, 255}})), self({"#0000000011"}, speichert({{0, 3}})),
        self({"#111111111"}, meldet(m::kWertGroesserAlsByte)),
        self({"#1021"}, meldet(m::kKeinBinaer)), self({"# 101"}, speichert()),
        // "#", "$" and "%" alone store 0 and move on, leaving the address free.
        self({"#", "$", "%", "$07"}, speichert({{3, 7}})),
        self({"#", ".ORG%0", "$05"}, speichert({{0, 5}})),
        self({"$1ff"}, meldet(m::kGroesserAlsByte)), self({"$FFFF"}, meldet(m::kUngueltigerWert)),
        self({"$FF Bemerkung"}, meldet(m::kKeinHex)), self({"%12 Rest"}, speichert({{0, 12}})),
        self({"%&HFF"}, speichert({{0, 255}})), self({"%-1"}, meldet(m::kNegativerWert)),
        self({"%1.5"}, meldet(m::kUngueltigerWert)), self({"%256"}, meldet(m::kGroesserAlsByte)),
        self({"\"\""}, speichert()), self({"\"AB"}, meldet(kFehltText)),
        self({"10:FF"}, meldet(m::kSyntaxError)), self({".FORMAT=SELF"}, meldet(m::kSyntaxError)),
        self({".oRG$10"}, meldet(m::kSyntaxError)), self({"\t$10"}, meldet(m::kSyntaxError)),
        self({".ORG 10"}, meldet(m::kAdressfehler)), self({".ORG"}, meldet(m::kAdressfehler)),
        self({".ORG#1111111", "$01"}, speichert({{127, 1}})),
        self({".ORG#10000000000000", "$01"}, speichert({{0, 1}})),
        self({".ORG#101 Bemerkung"}, meldet(m::kKeinBinaer, 2, ".ORG#101 BEMERKUNG")),
        self({".ORG$1G"}, meldet(m::kKeinHexOrigin)), self({".ORG$80"}, meldet(m::kAdresseFehlt)),
        self({".ORG$FFFF"}, meldet(m::kAdressfehler)), self({".ORG%-1"}, meldet(m::kAdressfehler)),
        self({".ORG%2.5", "$01"}, speichert({{2, 1}})),
        self({".ORG%3.5", "$01"}, speichert({{4, 1}})),
        self({".ORG%10 Rest", "$01"}, speichert({{10, 1}})),
        self({".ORG%127", "$01"}, speichert({{127, 1}})),
        self({".ORG%127", "$01", "$02"}, meldet(m::kAdresseFehlt)),
        self({".ORG%126", "\"ABC\""}, meldet(m::kAdresseFehlt)),
        self({"$07", ".ORG%0", "$05"}, meldet(m::kAdresseVerwendet)),
        self({"$00", ".ORG%0", "$05"}, speichert({{0, 5}})),
        self({".ORG$", "$01"}, speichert({{0, 1}})),
        self({".Org%5", "$01", ".org%2", "$02"}, speichert({{5, 1}, {2, 2}})),
        // Hexadecimal beyond 32 bits: out of range.
        self({"$100000000"}, meldet(m::kGroesserAlsByte)),
        self({"$000000000000000001"}, speichert({{0, 1}})),
        self({".ORG$100000000"}, meldet(m::kAdresseFehlt)),
        self({".ORG%1e300"}, meldet(m::kAdresseFehlt, 2, ".ORG%1E300")),
        // The Windows-1252 code of each string character is stored.
        self({"\"\x80\x8A\x9F\""}, speichert({{0, 0x80}, {1, 0x8A}, {2, 0x9F}})),
        // The whole text after the marker counts, never a window of it.
        self({"#000000000000000001x"}, meldet(m::kKeinBinaer)),
        self({"$00000000000000000Fx"}, meldet(m::kKeinHex)),
        self({"%0000000000000012345"}, meldet(m::kGroesserAlsByte)),
        self({"#0000000000000000000001"}, speichert({{0, 1}})),
        self({".ORG#0000000000000011111111"},
             meldet(m::kAdresseFehlt, 2, ".ORG#0000000000000011111111"))));

// An origin directive is handed to the editor's find operation upper-cased.
INSTANTIATE_TEST_SUITE_P(
    SelfOrigin, NotationTest,
    testing::Values(self({".org$1g"}, meldet(m::kKeinHexOrigin, 2, ".ORG$1G")),
                    self({".Org 1 \xE4"}, meldet(m::kAdressfehler, 2, ".ORG 1 \xC4")),
                    self({".org%200"}, meldet(m::kAdresseFehlt, 2, ".ORG%200")),
                    self({"\"ab"}, meldet(kFehltText, 2, "\"ab"))));

// The table the window's help lists the notations from is the one the reader goes by.
TEST(Kopfzeile, DieTabelleIstDieDesLesers) {
  // Each header in the table must be detected both as written and lower-cased, and its notation
  // must match. An unknown header gives no notation.
  std::vector<std::string_view> namen;
  for (const NotationHeader& n : kNotationen) {
    namen.push_back(n.name());
    EXPECT_EQ(detect_notation(n.header), n.notation) << n.header;
    std::string klein(n.header);
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values other than EOF.
    for (char& c : klein)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(detect_notation(klein), n.notation) << klein;
  }
  // The table's names must appear in exactly this order.
  EXPECT_EQ(namen, (std::vector<std::string_view>{"HEX", "DEZ", "BIN", "ASCII", "SELF"}));
  EXPECT_EQ(detect_notation(".FORMAT=OCT"), std::nullopt);
}

// Leading zeros are removed, but one "0" is kept when the string is all zeros or empty.
TEST(BitStrings, ZiffernNormieren) {
  EXPECT_EQ(Ziffern_Normieren("000101"), "101");
  EXPECT_EQ(Ziffern_Normieren("0000"), "0");
  EXPECT_EQ(Ziffern_Normieren(""), "0");
  EXPECT_EQ(Ziffern_Normieren("1"), "1");
}

// Each character stands for a power of two by its place from the right, and only "1" adds to the
// sum. In "1x1 ", the ones sit at 8 and 2, giving 10. Only the rightmost 13 places count. Twenty
// ones give 8191, and "1" followed by 13 zeros gives 0.
TEST(BitStrings, WandlBinaer) {
  EXPECT_EQ(Wandl_Binär("101"), 5);
  EXPECT_EQ(Wandl_Binär(""), 0);
  EXPECT_EQ(Wandl_Binär(std::string(20, '1')), 8191);
  EXPECT_EQ(Wandl_Binär("1" + std::string(13, '0')), 0);
  EXPECT_EQ(Wandl_Binär("1x1 "), 10);  // anything but "1" adds nothing
  EXPECT_EQ(Wandl_Binär("1000000000000"), 4096);
}

}  // namespace
}  // namespace zub
