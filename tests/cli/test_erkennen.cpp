// SPDX-License-Identifier: GPL-3.0-or-later
// zub scan, zub detect and --type auto on the simulated chip through the command line (real
// clock): the table and its meaning, every type found for sure with the chip left as it was, a
// blank chip that leaves its candidates with exit 4; a chip of another type than the user names,
// a burn that the chip contradicts refused before anything is written, a read so refused too;
// content that repeats taken for no mirror.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "chips/ic_typen.h"
#include "cli/cli.h"
#include "common/meldungen.h"
#include "source/listing.h"
#include "tests/support/kommandozeile.h"
#include "tests/support/zufall.h"

namespace zub {
namespace {

using test::zufall;

namespace fs = std::filesystem;
using std::string;

using test::muster;

std::vector<uint8_t> bytes(const fs::path& p) {
  const string s = test::lesen(p);
  return {s.begin(), s.end()};
}

void schreiben(const fs::path& p, const std::vector<uint8_t>& b) {
  test::schreiben(p, string(b.begin(), b.end()));
}

class Erkennen : public test::ZubLauf {
 protected:
  string sim(const string& optionen = "") const {
    return "sim:" + chip.string() + (optionen.empty() ? "" : "," + optionen);
  }

  fs::path chip = dir / "chip.bin";
};

constexpr const char* kKopf = "     0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f\n";
constexpr const char* kStill = " -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --\n";

TEST_F(Erkennen, ScanShowsTheAnsweringAddressesAndWhatTheyMean) {
  schreiben(chip, zufall(2048, 1));
  EXPECT_EQ(zub({"scan", "--port", sim()}), 0) << err.str();
  EXPECT_EQ(out.str(),
            string(kKopf) + "00:                         -- -- -- -- -- -- -- --\n" +
                "10:" + kStill + "20:" + kStill + "30:" + kStill + "40:" + kStill +
                "50: 50 51 52 53 54 55 56 57 -- -- -- -- -- -- -- --\n" + "60:" + kStill +
                "70: -- -- -- -- -- -- -- --\n\n"
                "50h–57h: der Bereich der seriellen EEPROMs (24Cxx).\n"
                "Acht Antworten bei 50h–57h: ein 24C16, ein kleinerer Typ, dessen Adressstifte "
                "nicht zählen, oder acht kleine Chips; \"zub detect\" sagt, welcher.\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(bytes(chip), zufall(2048, 1));
}

TEST_F(Erkennen, ScanOfTheEepromRangeOnly) {
  schreiben(chip, zufall(8192, 2));
  EXPECT_EQ(zub({"scan", "--port", sim(), "--eeprom"}), 0) << err.str();
  EXPECT_EQ(out.str(), string(kKopf) +
                           "50: 50 -- -- -- -- -- -- --\n\n"
                           "50h–57h: der Bereich der seriellen EEPROMs (24Cxx).\n");
  EXPECT_EQ(zub({"scan", "--port", sim("nochip"), "--eeprom"}), 0) << err.str();
  EXPECT_EQ(out.str(), string(kKopf) +
                           "50: -- -- -- -- -- -- -- --\n\n"
                           "Keine Adresse antwortet: kein Chip im Sockel, oder er ist nicht "
                           "verbunden.\n");
  EXPECT_EQ(zub({"scan", "--port", sim("noadapter")}), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), string(meldung::kBrennerNichtGefunden) + "\n");
  EXPECT_EQ(zub({"scan", "--port", sim(), "--type", "24C02"}), 64);
}

class JederTyp : public Erkennen, public ::testing::WithParamInterface<IcTyp> {};

// The type alone on standard output, the evidence on standard error; the image untouched and
// never grown to the type of ZUB.ini.
TEST_P(JederTyp, DetectIsSureOfRandomContent) {
  const IcTyp& typ = GetParam();
  const std::vector<uint8_t> inhalt = zufall(static_cast<std::size_t>(typ.bytes), 11);
  schreiben(chip, inhalt);
  EXPECT_EQ(zub({"detect", "--port", sim()}), 0) << err.str();
  EXPECT_EQ(out.str(), string(typ.name) + "\n");
  const string ende = " → " + string(typ.name) + ", sicher\n";
  EXPECT_TRUE(err.str().ends_with(ende)) << err.str();
  EXPECT_EQ(bytes(chip), inhalt);
}

INSTANTIATE_TEST_SUITE_P(Typen, JederTyp, ::testing::ValuesIn(kIcTypen),
                         [](const auto& info) { return string(info.param.name); });

TEST_F(Erkennen, DetectOfABlankChipNamesTheTypesThatRemainAndExits4) {
  schreiben(chip, std::vector<uint8_t>(32768, 0xFF));
  EXPECT_EQ(zub({"detect", "--port", sim()}), 4);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "Adresse 50h antwortet; Adressbreite nicht zu erkennen; mit einem Adressbyte Inhalt "
            "wiederholt sich schon nach 64 Bytes, die Größe ist so nicht zu erkennen; mit zwei "
            "Adressbytes Inhalt wiederholt sich schon nach 2048 Bytes, die Größe ist so nicht zu "
            "erkennen → unsicher, es bleiben 24C01, 24C02, 24C32, 24C64, 24C128, 24C256, 24C512\n");
  EXPECT_EQ(zub({"detect", "--port", sim("nochip")}), 2);
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0000h: " + string(meldung::kKeineQuittungGeraet) + "\n");
}

// sim:IMAGE,type=T is a T whatever --type says: a new image has its size, and it never grows.
TEST_F(Erkennen, TheSimulatedChipIsOfTheTypeItsOptionsName) {
  EXPECT_EQ(zub({"read", "--port", sim("type=24c02"), "--type", "24C04", "--format", "Hex"}), 0)
      << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(256, 0xFF));
  // A smaller image grows to the named type; a larger one is refused.
  schreiben(chip, zufall(4096, 3));
  std::vector<uint8_t> gross = zufall(4096, 3);
  gross.resize(8192, 0xFF);
  EXPECT_EQ(zub({"detect", "--port", sim("type=24C64")}), 0) << err.str();
  EXPECT_EQ(out.str(), "24C64\n");
  EXPECT_EQ(bytes(chip), gross);
  EXPECT_EQ(zub({"read", "--port", sim("type=24C32"), "--type", "24C32"}), 1);
  EXPECT_EQ(err.str(), "zub read: " + chip.string() + ": " +
                           string(meldung::kAbbildGroesserAlsTyp) + " 24C32\n");
  EXPECT_EQ(zub({"read", "--port", sim("type=24C99")}), 64);
  EXPECT_EQ(err.str().rfind("zub read: sim: type= braucht einen Chiptyp (24C01 bis 24M02), nicht "
                            "\"24C99\"\n",
                            0),
            0u)
      << err.str();

  // Write protection and the page size work with it.
  const fs::path quelle = dir / "quelle.hex";
  test::schreiben(quelle, write_listing(muster(256), "24C02", "Hex"));
  schreiben(chip, std::vector<uint8_t>(256, 0xFF));
  EXPECT_EQ(zub({"burn", "--port", sim("type=24C02,wp"), "--type", "24C02", quelle.string()}), 3);
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(256, 0xFF));
  EXPECT_EQ(zub({"burn", "--port", sim("type=24C02,page=4"), "--page-size", "4", "--type", "24C02",
                 quelle.string()}),
            0)
      << err.str();
  EXPECT_EQ(bytes(chip), muster(256));
}

// A "24C256" that is really a 24C64: the burn is refused before any byte is written, both types
// named; a named type the chip agrees with goes on, and --force burns anyway.
TEST_F(Erkennen, ABurnTheChipContradictsIsRefusedBeforeWriting) {
  const std::vector<uint8_t> inhalt = zufall(8192, 4);
  schreiben(chip, inhalt);
  const fs::path quelle = dir / "quelle.hex";
  test::schreiben(quelle, write_listing(muster(32768), "24C256", "Hex"));
  const string beleg =
      "Adresse 50h antwortet; zwei Adressbytes; Inhalt wiederholt sich ab 8192 Bytes → 24C64, "
      "sicher\n";
  EXPECT_EQ(zub({"burn", "--port", sim("type=24C64"), "--type", "24C256", quelle.string()}), 2);
  EXPECT_EQ(err.str(), "zub burn: " + string(meldung::kTypWiderspricht) +
                           " 24C64, nicht 24C256 wie --type sagt; " +
                           string(meldung::kNichtsGeschrieben) + "\n" + beleg);
  EXPECT_EQ(bytes(chip), inhalt);
  EXPECT_EQ(zub({"erase", "--port", sim("type=24C64"), "--type", "24C256"}), 2);
  EXPECT_EQ(bytes(chip), inhalt);

  // A 24C02 taken for a 24C04: --force writes both blocks over the one the chip has.
  schreiben(chip, zufall(256, 5));
  test::schreiben(quelle, write_listing(muster(512), "24C04", "Hex"));
  EXPECT_EQ(zub({"burn", "--port", sim("type=24C02"), "--type", "24C04", quelle.string()}), 2);
  EXPECT_EQ(bytes(chip), zufall(256, 5));
  EXPECT_EQ(
      zub({"burn", "--port", sim("type=24C02"), "--type", "24C04", "--force", quelle.string()}), 0)
      << err.str();
  EXPECT_EQ(bytes(chip), muster(256));
  schreiben(chip, zufall(256, 5));
  EXPECT_EQ(zub({"erase", "--port", sim("type=24C02"), "--type", "24C02", "--fill", "0x00"}), 0)
      << err.str();
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(256, 0x00));
}

// A read as another type than the chip is sure to be is refused as a burn is: a 24C64 read as
// a 24C256 gives four copies, as a 24C02 other bytes. --force reads anyway; a blank chip, of
// which reading is never sure, reads as named.
TEST_F(Erkennen, AReadTheChipContradictsIsRefused) {
  const std::vector<uint8_t> inhalt = zufall(8192, 4);
  schreiben(chip, inhalt);
  const string beleg =
      "Adresse 50h antwortet; zwei Adressbytes; Inhalt wiederholt sich ab 8192 Bytes → 24C64, "
      "sicher\n";
  for (const char* typ : {"24C256", "24C02"}) {
    SCOPED_TRACE(typ);
    EXPECT_EQ(zub({"read", "--port", sim("type=24C64"), "--type", typ, "--format", "Hex"}), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "zub read: " + string(meldung::kTypWiderspricht) + " 24C64, nicht " + typ +
                             " wie --type sagt; " + string(meldung::kNichtsGelesen) + "\n" + beleg);
  }
  EXPECT_EQ(zub({"read", "--port", sim("type=24C64"), "--type", "24C64", "--format", "Hex"}), 0)
      << err.str();
  EXPECT_EQ(out.str(), write_listing(inhalt, "24C64", "Hex"));
  EXPECT_EQ(
      zub({"read", "--port", sim("type=24C64"), "--type", "24C02", "--force", "--format", "Hex"}),
      0)
      << err.str();
  EXPECT_EQ(out.str(), write_listing(std::vector<uint8_t>(inhalt.begin(), inhalt.begin() + 256),
                                     "24C02", "Hex"));
  EXPECT_EQ(bytes(chip), inhalt);

  schreiben(chip, std::vector<uint8_t>(8192, 0xFF));
  EXPECT_EQ(zub({"read", "--port", sim("type=24C64"), "--type", "24C256", "--format", "Hex"}), 0)
      << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(), write_listing(std::vector<uint8_t>(32768, 0xFF), "24C256", "Hex"));
}

// Content that only looks like a mirror leaves --type auto unsure: a 24C16 holding its address
// in every byte is no 24C02 to blank; a 24C02 with its first record again at 80h reads whole.
TEST_F(Erkennen, TypeAutoIsNotFooledByContentThatRepeats) {
  std::vector<uint8_t> zaehlend(2048);
  for (std::size_t i = 0; i < zaehlend.size(); ++i)
    zaehlend[i] = static_cast<uint8_t>(i);
  schreiben(chip, zaehlend);
  EXPECT_EQ(zub({"erase", "--port", sim(), "--type", "auto"}), 4);
  EXPECT_NE(err.str().find("→ unsicher, es bleiben 24C02, 24C04, 24C08, 24C16\n"), string::npos)
      << err.str();
  EXPECT_EQ(bytes(chip), zaehlend);

  std::vector<uint8_t> satz = zufall(256, 8);
  std::copy_n(satz.begin(), 32, satz.begin() + 0x80);
  schreiben(chip, satz);
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "auto", "--format", "Hex"}), 0) << err.str();
  EXPECT_EQ(out.str(), write_listing(satz, "24C02", "Hex"));
}

// --type auto: the detected type, its evidence on standard error; unsure: exit 4, nothing done.
TEST_F(Erkennen, TypeAutoGoesOnOnlyWhenSure) {
  const std::vector<uint8_t> inhalt = zufall(4096, 5);
  schreiben(chip, inhalt);
  const string beleg =
      "Adresse 50h antwortet; zwei Adressbytes; Inhalt wiederholt sich ab 4096 Bytes → 24C32, "
      "sicher\n";
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "auto", "--format", "Hex"}), 0) << err.str();
  EXPECT_EQ(out.str(), write_listing(inhalt, "24C32", "Hex"));
  EXPECT_EQ(err.str(), "zub read: " + beleg);
  EXPECT_EQ(bytes(chip), inhalt);

  const fs::path quelle = dir / "quelle.hex";
  const std::vector<uint8_t> klein = zufall(256, 6);
  schreiben(chip, klein);
  test::schreiben(quelle, write_listing(klein, "24C02", "Hex"));
  EXPECT_EQ(zub({"verify", "--port", sim(), "--type", "AUTO", quelle.string()}), 0) << err.str();
  EXPECT_TRUE(err.str().ends_with(" → 24C02, sicher\n")) << err.str();

  const std::vector<uint8_t> neu = zufall(256, 7);
  test::schreiben(quelle, write_listing(neu, "24C02", "Hex"));
  EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "auto", quelle.string()}), 0) << err.str();
  EXPECT_EQ(bytes(chip), neu);

  EXPECT_EQ(zub({"erase", "--port", sim(), "--type", "auto"}), 0) << err.str();
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(256, 0xFF));

  // Blank now: nothing is sure, nothing is written, nothing is read out.
  EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "auto", quelle.string()}), 4);
  EXPECT_TRUE(err.str().starts_with("zub burn: Adressen 50h–57h antworten;")) << err.str();
  EXPECT_NE(err.str().find("→ unsicher, es bleiben 24C01, 24C02, 24C04"), string::npos)
      << err.str();
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(256, 0xFF));
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "auto"}), 4);
  EXPECT_EQ(out.str(), "");

  EXPECT_EQ(zub({"convert", "--type", "auto", quelle.string(), "-o", "x.bin"}), 64);
  EXPECT_EQ(err.str().rfind("zub convert: --type auto braucht einen Chip", 0), 0u) << err.str();
}

}  // namespace
}  // namespace zub
