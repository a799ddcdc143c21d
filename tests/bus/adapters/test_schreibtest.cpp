// SPDX-License-Identifier: GPL-3.0-or-later
// zub detect --write-test through the fakes of i2c-dev and the CH341A and on the simulated chip,
// all on a virtual clock: a blank chip of every type found with its page size and write cycle
// and left byte for byte as it was, its content kept first; a write-protected chip reported as
// such; a chip that fails in the test leaves its backup named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "common/sicherung.h"
#include "tests/bus/adapters/kommandos.h"
#include "tests/support/zufall.h"

namespace zub::test {
namespace {

using std::string;

class Schreibtest : public AdapterKommandos {
 protected:
  Schreibtest() { ::setenv("XDG_STATE_HOME", (dir / "zustand").c_str(), 1); }
  BackupStore sicherungen() const { return BackupStore(dir / "zustand" / "zub" / "backups"); }
  // The write cycle the test measured, from "Schreibzyklus 5,0 ms".
  double zyklus_ms() const {
    const string text = err.str();
    const auto pos = text.find("Schreibzyklus ");
    if (pos == string::npos) return -1;
    string zahl = text.substr(pos + 14, text.find(" ms", pos) - pos - 14);
    for (char& c : zahl)
      if (c == ',') c = '.';
    return std::stod(zahl);
  }
};

class SchreibtestJedesAdapters : public Schreibtest,
                                 public ::testing::WithParamInterface<Adapter> {};

TEST_P(SchreibtestJedesAdapters, ABlankChipOfEveryTypeIsFoundAndLeftAsItWas) {
  for (const IcTyp& typ : kIcTypen) {
    SCOPED_TRACE(string(typ.name));
    Chip(typ);
    const std::vector<uint8_t> leer(static_cast<std::size_t>(typ.bytes), 0xFF);
    EXPECT_EQ(zub({"detect", "--write-test", "--port", GetParam().port}), 0) << err.str();
    EXPECT_EQ(out.str(), string(typ.name) + "\n");
    EXPECT_NE(err.str().find("Seite " + std::to_string(typ.page_size) + " Bytes; Schreibzyklus "),
              string::npos)
        << err.str();
    EXPECT_NEAR(zyklus_ms(), 5.0, 1.0) << err.str();
    EXPECT_TRUE(err.str().ends_with(" → " + string(typ.name) + ", sicher\n")) << err.str();
    EXPECT_EQ(chip->image(), leer);
    // A blank chip of one address byte is read for its backup through two, as the width is
    // still open: it takes the second as a data byte, which the repeated start drops.
    for (const string& v : chip->take_violations())
      EXPECT_EQ(v, "start before the stop of a write: 1 data bytes dropped");
    // What the chip held was kept before the first write, named on standard error.
    const string text = err.str();
    const auto pos = text.find(meldung::kSicherung);
    ASSERT_NE(pos, string::npos) << text;
    const auto anfang = pos + meldung::kSicherung.size();
    const string gesichert = lesen(text.substr(anfang, text.find('\n', anfang) - anfang));
    EXPECT_GE(gesichert.size(), leer.size());
    EXPECT_EQ(gesichert.find_first_not_of('\xFF'), string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Adapter, SchreibtestJedesAdapters, ::testing::Values(kI2c, kCh341a),
                         [](const auto& info) { return string(info.param.name); });

// The simulated chip with its knobs, on the fixture's clock.
string sim(const std::filesystem::path& bild, const string& optionen) {
  return "sim:" + bild.string() + "," + optionen;
}

TEST_F(Schreibtest, PageSizeAndWriteCycleAreThoseOfTheChip) {
  Chip(kIcTypen[0]);
  const auto bild = dir / "chip.bin";
  // A 24C02 with 4-byte pages (as early parts) and a 10 ms write cycle, holding random bytes:
  // reading is sure of the type, writing measures the rest.
  const std::vector<uint8_t> inhalt = zufall(256, 5);
  schreiben(bild, string(inhalt.begin(), inhalt.end()));
  EXPECT_EQ(zub({"detect", "--write-test", "--port", sim(bild, "type=24C02,page=4,twr=10")}), 0)
      << err.str();
  EXPECT_EQ(out.str(), "24C02\n");
  EXPECT_NE(err.str().find("Schreibtest: Seite 4 Bytes; Schreibzyklus "), string::npos)
      << err.str();
  EXPECT_NEAR(zyklus_ms(), 10.0, 1.0) << err.str();
  const string danach = lesen(bild);
  EXPECT_EQ(std::vector<uint8_t>(danach.begin(), danach.end()), inhalt);
}

TEST_F(Schreibtest, AWriteProtectedChipIsSaidToBeSoNotATypeAndExits4) {
  Chip(kIcTypen[0]);
  const auto bild = dir / "chip.bin";
  schreiben(bild, string(8192, '\xFF'));
  EXPECT_EQ(zub({"detect", "--write-test", "--port", sim(bild, "type=24C64,wp")}), 4) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(err.str().ends_with(
      "Schreibtest: das Testbyte an Adresse 0000h ändert sich nicht → der Chip ist "
      "schreibgeschützt (WP-Anschluss an VCC?); der Typ bleibt offen\n"))
      << err.str();
  EXPECT_EQ(lesen(bild), string(8192, '\xFF'));
}

// A chip that stops answering in the middle of the test: the failure, and where its old
// content is.
TEST_F(Schreibtest, AChipThatFailsInTheTestLeavesItsBackupNamed) {
  Chip(kIcTypen[0]);
  const auto bild = dir / "chip.bin";
  schreiben(bild, string(4096, '\xFF'));
  EXPECT_EQ(zub({"detect", "--write-test", "--port", sim(bild, "type=24C32,dead=4200")}), 2);
  const auto alle = sicherungen().liste();
  ASSERT_EQ(alle.size(), 1u);
  EXPECT_TRUE(
      err.str().ends_with(string(meldung::kSicherungBleibt) + alle.front().datei.string() + "\n"))
      << err.str();
}

}  // namespace
}  // namespace zub::test
