// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's shared rules: header, line ends, empty and comment lines, line numbers, the
// split at the first colon and the two shared checks.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/meldungen.h"
#include "source/quelltext.h"
#include "tests/source/quelltext_faelle.h"

namespace zub {
namespace {

using namespace test;
namespace m = meldung;

TEST(Quelltext, ZeilenfehlerHatGenauDiesenText) {
  const auto e = read_source(".Format=Hex\r\n\r\nXYZ", "24C02");
  ASSERT_TRUE(e.fehler);
  EXPECT_EQ(e.fehler->meldung, "Fehler in Zeile 3");
  EXPECT_EQ(e.fehler->zeile, 3);
  EXPECT_EQ(e.fehler->zeilen_text, "XYZ");
}

// The header chooses the notation; the line "0010:10" tells the five apart.
class KopfTest : public testing::TestWithParam<Fall> {};
TEST_P(KopfTest, WaehltDieSchreibweise) {
  pruefe(GetParam());
}

Fall kopf(std::string k, Erwartet e) {
  return {"24C02", k + "\r\n0010:10", std::move(e)};
}
Fall nur_kopf(std::string t, Erwartet e) {
  return {"24C02", std::move(t), std::move(e)};
}

INSTANTIATE_TEST_SUITE_P(
    Kopfzeile, KopfTest,
    testing::Values(
        kopf(".FORMAT=HEX", speichert({{16, 16}})), kopf(".Format=Hex", speichert({{16, 16}})),
        kopf(".format=hex", speichert({{16, 16}})), kopf(".Format=Dez", speichert({{10, 10}})),
        kopf(".Format=Bin", speichert({{2, 2}})),
        kopf(".Format=ASCII", meldet(zeilenfehler(2))),  // no quote in the value
        kopf(".FORMAT=SELF", meldet(m::kSyntaxError)),
        // What follows the notation word is ignored.
        kopf(".FORMAT=HEXADEZIMAL", speichert({{16, 16}})),
        kopf(".Format=Dez ; Bemerkung", speichert({{10, 10}})),
        kopf(".FORMAT=SELFMADE", meldet(m::kSyntaxError)),
        // Unknown words after ".FORMAT=".
        kopf(".FORMAT=ASC", meldet(m::kFormatUnbekannt, 1)),
        kopf(".Format=", meldet(m::kFormatUnbekannt, 1)),
        kopf(".FORMAT=HE", meldet(m::kFormatUnbekannt, 1)),
        kopf(".FORMAT= HEX", meldet(m::kFormatUnbekannt, 1)),  // 8 characters match
        // No ".FORMAT=" at the start.
        kopf(".FORMAT =HEX", meldet(m::kFormatFehlt, 1)),
        kopf(" .FORMAT=HEX", meldet(m::kFormatFehlt, 1)),
        kopf("FORMAT=HEX", meldet(m::kFormatFehlt, 1)), kopf("", meldet(m::kFormatFehlt, 1)),
        nur_kopf("", meldet(m::kFormatFehlt, 1)),
        nur_kopf("\r\n.FORMAT=HEX\r\n0010:10", meldet(m::kFormatFehlt, 1)),
        nur_kopf("\r\n\r\n\r\n", meldet(m::kFormatFehlt, 1)),
        // The header alone: an image of zeros.
        nur_kopf(".FORMAT=HEX", speichert()), nur_kopf(".FORMAT=SELF\r\n", speichert())));

// Lines: ends, empty and comment lines, numbering, the colon, the 16-character value window.
class ZeilenTest : public testing::TestWithParam<Fall> {};
TEST_P(ZeilenTest, Zeilenregeln) {
  pruefe(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Zeilen, ZeilenTest,
    testing::Values(
        // CR LF, a lone LF and a lone CR each end one line.
        Fall{"24C02", ".Format=Hex\n01:11\r02:22\r\n03:33",
             speichert({{1, 0x11}, {2, 0x22}, {3, 0x33}})},
        Fall{"24C02", ".Format=Hex\r\n\r\nXYZ", meldet(zeilenfehler(3), 3)},
        Fall{"24C02", ".Format=Hex\n\nXYZ", meldet(zeilenfehler(3), 3, "XYZ")},
        Fall{"24C02", ".Format=Hex\r\rXYZ", meldet(zeilenfehler(3), 3, "XYZ")},
        Fall{"24C02", ".Format=Hex\n\rXYZ",
             meldet(zeilenfehler(3), 3, "XYZ")},                            // LF then CR: two ends
        Fall{"24C02", ".Format=Hex\r\n01:11\r\n", speichert({{1, 0x11}})},  // last line ended
        // Empty lines and comments count; a comment begins with a blank or ";".
        Fall{"24C02", text(".Format=Dez", {"", "; Kommentar", "   ", " 5:7 kein Datum", "X"}),
             meldet(zeilenfehler(6), 6)},
        Fall{"24C02", text(".Format=Dez", {";5:7", " 5:7", "6:8"}), speichert({{6, 8}})},
        // A tab is no blank: the line is a data line, and without ":" an error.
        Fall{"24C02", text(".Format=Dez", {"\t5:7"}), speichert({{5, 7}})},
        Fall{"24C02", text(".Format=Dez", {"\tKommentar"}), meldet(zeilenfehler(2))},
        // Only the first ":" splits; the whole value counts, never its first 16 characters.
        Fall{"24C02", text(".Format=Dez", {"5:7:8"}), speichert({{5, 7}})},
        Fall{"24C16", text(".Format=Hex", {"0001:00000000000000FFxyz"}), meldet(m::kKeinHex)},
        Fall{"24C02", text(".Format=Dez", {"5:0000000000000012345"}), meldet(m::kGroesserAlsByte)},
        Fall{"24C02", text(".Format=Bin", {"1:0000000000000001 1111"}), speichert({{1, 1}})},
        // Two lines for one address: a stored 0 leaves it free.
        Fall{"24C02", text(".Format=Dez", {"5:0", "5:9"}), speichert({{5, 9}})},
        Fall{"24C02", text(".Format=Hex", {"05:00", "05:09"}), speichert({{5, 9}})},
        Fall{"24C02", text(".Format=Dez", {"5:1", "5:9"}), meldet(m::kAdresseVerwendet, 3)},
        // A chip type the table does not know lets only address 0 pass.
        Fall{"24C65", text(".Format=Dez", {"0:5"}), speichert({{0, 5}})},
        Fall{"24C65", text(".Format=Dez", {"0:5", "1:5"}), meldet(m::kAdresseFehlt, 3)},
        Fall{"24c02", text(".Format=Hex", {"01:01"}), meldet(m::kAdresseFehlt)}));

TEST(Quelltext, FehlerInDerLetztenZeileEinesLangenTextes) {
  std::vector<std::string> zeilen;
  for (int a = 0; a < 2048; ++a)
    zeilen.push_back(std::to_string(a) + ":1");
  zeilen.push_back("2048:1");
  pruefe({"24C16", text(".Format=Dez", zeilen), meldet(m::kAdresseFehlt, 2050)});
}

TEST(Quelltext, VorJederZeileEinAufrufAuchVorDemEnde) {
  int aufrufe = 0;
  const auto e = read_source(".Format=Hex\r\n\r\n; x\r\n01:02", "24C02", [&] {
    ++aufrufe;
    return true;
  });
  EXPECT_FALSE(e.fehler);
  EXPECT_FALSE(e.abgebrochen);
  EXPECT_EQ(aufrufe, 4);  // three lines after the header, then the pass that finds no line
  EXPECT_EQ(e.daten[1], 2);
}

TEST(Quelltext, AbbruchVorEinerZeileLiefertKeinBild) {
  int aufrufe = 0;
  const auto e =
      read_source(".Format=Hex\r\n01:02\r\n02:03\r\nXYZ", "24C02", [&] { return ++aufrufe < 2; });
  EXPECT_TRUE(e.abgebrochen);
  EXPECT_FALSE(e.fehler);  // the faulty line was never reached
  EXPECT_EQ(aufrufe, 2);
  EXPECT_EQ(e.daten, Brenn_Daten{});
}

// What DEZ and ASCII pass over as Zahl_Lesen reads it: one warning a line, the address's first,
// with the text concerned; the line still stores its byte.
struct Warnfall {
  std::string kopf;
  std::string zeile;
  std::optional<QuelltextWarnung> warnung;  // of line 2
};

class WarnungTest : public testing::TestWithParam<Warnfall> {};
TEST_P(WarnungTest, EineJeZeile) {
  const Warnfall& f = GetParam();
  const auto e = read_source(f.kopf + "\r\n" + f.zeile + "\r\n", "24C02");
  ASSERT_FALSE(e.fehler) << e.fehler->meldung;
  std::vector<QuelltextWarnung> soll;
  if (f.warnung) soll.push_back(*f.warnung);
  EXPECT_EQ(e.warnungen, soll);
}

using Art = QuelltextWarnung::Art;
QuelltextWarnung keine_zahl(std::string text) {
  return {Art::KeineZahl, 2, std::move(text)};
}
QuelltextWarnung rest(std::string text) {
  return {Art::Rest, 2, std::move(text)};
}

INSTANTIATE_TEST_SUITE_P(
    DezUndAscii, WarnungTest,
    testing::Values(
        // Read whole: no warning, blanks and prefixes included.
        Warnfall{".Format=Dez", "0005:007", {}}, Warnfall{".Format=Dez", "1 2 7:2 5 5", {}},
        Warnfall{".Format=Dez", "&O17:&o377", {}}, Warnfall{".Format=Dez", "&HFF:1", {}},
        Warnfall{".Format=Dez", "3:2.5e2", {}}, Warnfall{".Format=Dez", " 5:7 ", {}},
        Warnfall{".Format=Dez", ":7", {}}, Warnfall{".Format=Dez", "5:", {}},
        Warnfall{".Format=Dez", "5: \t ", {}}, Warnfall{".Format=ASCII", "0010:\"A\"", {}},
        Warnfall{".Format=ASCII", "10:xy\"A\" Rest", {}},  // around the quotes: not a number
        // A text without a number counts as 0.
        Warnfall{".Format=Dez", "abc:12", keine_zahl("abc")},
        Warnfall{".Format=Dez", "5: - ", keine_zahl("-")},
        Warnfall{".Format=Dez", "5:&H", keine_zahl("&H")},
        Warnfall{".Format=Dez", "O6:255", keine_zahl("O6")},
        Warnfall{".Format=ASCII", "abc:\"A\"", keine_zahl("abc")},
        // Text after the number is passed over.
        Warnfall{".Format=Dez", "3:1,5", rest(",5")},
        Warnfall{".Format=Dez", "5:7 Kommentar", rest("Kommentar")},
        Warnfall{".Format=Dez", "5:7:8", rest(":8")}, Warnfall{".Format=Dez", "5:1e", rest("e")},
        Warnfall{".Format=Dez", "5:&HFFZZ", rest("ZZ")},
        Warnfall{".Format=Dez", "0006:2 5 x y", rest("x y")},
        Warnfall{".Format=ASCII", "12 x:\"A\"", rest("x")},
        // The address's finding first, one a line.
        Warnfall{".Format=Dez", "5x:7y", rest("x")},
        Warnfall{".Format=Dez", "5:\xE4", keine_zahl("\xE4")}));

TEST(Quelltext, WarnungenNennenIhreZeileUndFallenMitEinemFehlerWeg) {
  const std::string text = ".Format=Dez\r\n; x\r\n5:7 a\r\n6:8\r\nb:9\r\n";
  const auto e = read_source(text, "24C02");
  ASSERT_FALSE(e.fehler);
  EXPECT_EQ(e.warnungen,
            (std::vector<QuelltextWarnung>{{Art::Rest, 3, "a"}, {Art::KeineZahl, 5, "b"}}));
  EXPECT_EQ(e.daten[5], 7);
  EXPECT_EQ(e.daten[0], 9);
  // A text with an error has no image and no warnings.
  EXPECT_TRUE(read_source(text + "300:1\r\n", "24C02").warnungen.empty());
}

TEST(Quelltext, Warnungstexte) {
  EXPECT_EQ(Warnungstext({Art::KeineZahl, 3, "abc"}), "„abc“ ist keine Zahl und gilt als 0");
  EXPECT_EQ(Warnungstext({Art::Rest, 3, "xyz"}), "„xyz“ nach der Zahl wird übergangen");
  // The file's Windows-1252 bytes, shown in UTF-8.
  EXPECT_EQ(Warnungstext({Art::KeineZahl, 3, "\xE4\x80"}), "„ä€“ ist keine Zahl und gilt als 0");
}

}  // namespace
}  // namespace zub
