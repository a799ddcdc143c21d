// SPDX-License-Identifier: GPL-3.0-or-later
// zub scan and zub detect through the kernel's i2c-dev and the CH341A (fakes): the table of the
// answering addresses, every type found for sure read-only, a blank chip with exit 4; a burn that
// the chip contradicts sends no write of data.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "common/meldungen.h"
#include "drivers/programmer.h"
#include "source/listing.h"
#include "tests/drivers/adapter_commands.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zufall.h"

namespace zub::test {
namespace {

using std::string;

class Erkennen : public AdapterKommandos, public ::testing::WithParamInterface<Adapter> {};

TEST_P(Erkennen, ScanPrintsTheTableOfTheAnsweringAddresses) {
  Chip(zufall(512, 1));
  EXPECT_EQ(zub({"scan", "--port", GetParam().port, "--eeprom"}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "     0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f\n"
            "50: 50 51 52 53 54 55 56 57\n\n"
            "50h–57h: der Bereich der seriellen EEPROMs (24Cxx).\n"
            "Acht Antworten bei 50h–57h: ein 24C16, ein kleinerer Typ, dessen Adressstifte nicht "
            "zählen, oder acht kleine Chips; \"zub detect\" sagt, welcher.\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(usb->verstoesse.empty());
}

TEST_P(Erkennen, DetectIsSureOfEveryTypeWithRandomContent) {
  for (const IcTyp& typ : kIcTypen) {
    SCOPED_TRACE(string(typ.name));
    const std::vector<uint8_t> inhalt = zufall(static_cast<std::size_t>(typ.bytes), 9);
    Chip(inhalt);
    EXPECT_EQ(zub({"detect", "--port", GetParam().port}), 0) << err.str();
    EXPECT_EQ(out.str(), string(typ.name) + "\n");
    EXPECT_TRUE(err.str().ends_with(" → " + string(typ.name) + ", sicher\n")) << err.str();
    EXPECT_EQ(chip->image(), inhalt);
    EXPECT_FALSE(chip->busy(clock.now())) << "a write cycle ran";
    EXPECT_TRUE(chip->take_violations().empty());
    EXPECT_TRUE(usb->verstoesse.empty());
  }
}

TEST_P(Erkennen, DetectOfABlankChipExits4WithTheCandidates) {
  Chip(std::vector<uint8_t>(2048, 0xFF));
  EXPECT_EQ(zub({"detect", "--port", GetParam().port}), 4);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "Adressen 50h–57h antworten; Adressbreite nicht zu erkennen; mit einem Adressbyte "
            "Inhalt wiederholt sich schon nach 64 Bytes, die Größe ist so nicht zu erkennen; mit "
            "zwei Adressbytes Inhalt wiederholt sich schon nach 2048 Bytes, die Größe ist so "
            "nicht zu erkennen → unsicher, es bleiben 24C01, 24C02, 24C04, 24C08, 24C16, 24C32, "
            "24C64, 24C128, 24C256, 24C512, 24C1024, 24M02\n");
  EXPECT_EQ(chip->image(), std::vector<uint8_t>(2048, 0xFF));
  EXPECT_FALSE(chip->busy(clock.now())) << "a write cycle ran";
}

INSTANTIATE_TEST_SUITE_P(Adapter, Erkennen,
                         ::testing::Values(Adapter{"i2c", "i2c:/dev/i2c-1"},
                                           Adapter{"ch341a", "ch341a"}),
                         [](const auto& info) { return string(info.param.name); });

// The kernel sees every message: a write carries at most the word address and is followed by a
// read in the same transfer (a random read), so no byte reaches the chip's cells.
TEST(ErkennenI2c, ABurnTheChipContradictsSendsNoWriteOfData) {
  TempDir dir;
  VirtualClock clock;
  const std::vector<uint8_t> inhalt = zufall(8192, 4);
  SimulatedChip chip(inhalt);
  auto kernel = std::make_shared<FakeI2cDev>(chip, clock);
  DeviceAccess zugang;
  zugang.i2c = kernel;
  zugang.i2c_sys = dir / "sys";
  const string quelle = (dir / "quelle.hex").string();
  schreiben(quelle, write_listing(zufall(32768, 5), "24C256", "Hex"));
  std::ostringstream out, err;
  cli::Umgebung env{dir.path(), out, err, false, &zugang};
  EXPECT_EQ(cli::run({"zub", "burn", "--port", "i2c:/dev/i2c-1", "--type", "24C256", quelle}, env),
            2);
  EXPECT_TRUE(err.str().starts_with("zub burn: " + string(meldung::kTypWiderspricht) +
                                    " 24C64, nicht 24C256 wie --type sagt; "))
      << err.str();
  ASSERT_FALSE(kernel->transfers.empty());
  for (const std::vector<Msg>& t : kernel->transfers)
    for (std::size_t k = 0; k < t.size(); ++k) {
      if (t[k].flags & I2C_M_RD) continue;
      if (t[k].len == 0) continue;  // the quick command of the scan
      EXPECT_LE(t[k].len, 2u);
      ASSERT_LT(k + 1, t.size()) << "a write that ends its transfer";
      EXPECT_TRUE(t[k + 1].flags & I2C_M_RD);
    }
  EXPECT_EQ(chip.image(), inhalt);
  EXPECT_FALSE(chip.busy(clock.now()));
}

}  // namespace
}  // namespace zub::test
