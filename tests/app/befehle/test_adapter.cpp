// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the adapters that move whole transactions (zub --port i2c:/dev/i2c-1, --port
// ch341a), here on the fake kernel and the fake CH341A: Read and Burn from the toolbar, and the
// error window when the adapter cannot be reached.
#include "app/textdatei.h"
#include "source/listing.h"
#include "tests/app/befehle/fake_adapter_test.h"

namespace zub::test {
namespace {

class AdapterFenster : public FakeAdapterTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void start_on(std::vector<uint8_t> bild, const std::string& ic_typ) {
    put_chip(std::move(bild));
    Einstellungen(ic_typ, "Hex");
    app::Main_Fenster::Umgebung u = Grundumgebung();
    u.programmer_opener = [this](const std::optional<PortSpec>&, ZUB_Modul& m) {
      Opened opened = open_on_fakes(PortSpec::parse(GetParam()), m);
      EXPECT_NE(opened.programmer, nullptr) << opened.error.reason;
      EXPECT_EQ(opened.programmer->parallel_port(), nullptr);
      return opened;
    };
    Zeigen(std::move(u));
  }
};

TEST_P(AdapterFenster, ReadAndBurn) {
  std::vector<uint8_t> bild = Abbild(2048, 0xFF, {{0, 0x12}, {300, 0x41}, {2047, 0x80}});
  start_on(bild, "24C16");

  Klicken("Command_Lesen");
  EXPECT_EQ(Editor()->toPlainText(), app::text_from_file(write_listing(bild, "24C16", "Hex")));
  EXPECT_FALSE(fenster_->fehleranzeige().adapter_error_visible());
  EXPECT_FALSE(fenster_->fehleranzeige().chip_error_visible());

  Text(".Format=Hex\n07FF:01\n0100:02\n0000:03");
  Klicken("Command_Brennen");
  EXPECT_EQ(chip_->image(), Abbild(2048, 0, {{0, 3}, {256, 2}, {2047, 1}}));
  EXPECT_FALSE(fenster_->fehleranzeige().adapter_error_visible());
  EXPECT_FALSE(fenster_->fehleranzeige().chip_error_visible());
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
  EXPECT_TRUE(chip_->take_violations().empty());
  EXPECT_TRUE(usb_->verstoesse.empty());
}

TEST_P(AdapterFenster, AdapterNotReachableShowsFehlerFenster) {
  start_on(Abbild(256, 0xFF), "24C02");
  kernel_->oeffnen_fehler["/dev/i2c-1"] = EACCES;
  usb_->oeffnen_fehler = LIBUSB_ERROR_ACCESS;
  Text(".Format=Hex\n0000:01");

  Klicken("Command_Brennen");

  EXPECT_TRUE(fenster_->fehleranzeige().adapter_error_visible());
  EXPECT_FALSE(fenster_->fehleranzeige().chip_error_visible());
  EXPECT_EQ(chip_->image(), Abbild(256, 0xFF));
  EXPECT_FALSE(Balken()->isVisible());
  // Found, and not the user's: the status line says so, with the reason.
  const QString status = Kind<QLabel>("status_label")->toolTip();
  EXPECT_TRUE(
      status.contains(QString::fromUtf8("Kein Zugriff auf den Brenner ! keine Berechtigung")))
      << status.toStdString();
}

// A chip that does not answer is the chip's failure; an adapter that fails in a transfer (EIO
// from the driver, a USB error) is the adapter's, however present the chip is.
TEST_P(AdapterFenster, TheChipAndTheAdapterFailInTheirOwnWindows) {
  start_on(Abbild(256, 0x5A), "24C02");
  chip_->options().chip_present = false;
  Klicken("Command_Lesen");
  EXPECT_TRUE(fenster_->fehleranzeige().chip_error_visible());
  EXPECT_FALSE(fenster_->fehleranzeige().adapter_error_visible());
  fenster_->fehleranzeige().schliessen();

  chip_->options().chip_present = true;
  kernel_->transfer_fehler = EIO;
  usb_->kaputt = true;
  Text(".Format=Hex\n0000:01");
  Klicken("Command_Brennen");
  EXPECT_TRUE(fenster_->fehleranzeige().adapter_error_visible());
  EXPECT_FALSE(fenster_->fehleranzeige().chip_error_visible());
  EXPECT_EQ(chip_->image(), Abbild(256, 0x5A));
  EXPECT_FALSE(Balken()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Adapter, AdapterFenster, ::testing::Values("i2c:/dev/i2c-1", "ch341a"),
                         [](const auto& info) {
                           return std::string(info.param).starts_with("i2c") ? "i2c" : "ch341a";
                         });

}  // namespace
}  // namespace zub::test
