// SPDX-License-Identifier: GPL-3.0-or-later
// The error windows say why: Fehler_Fenster shows the adapter's own reason with the next step (a
// CH341A in serial mode, a CH341A the user may not open), IC_Fehler where and why the chip failed.
// The window runs on the fake CH341A and the fake i2c-dev; nothing reaches the chip.
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "common/meldungen.h"
#include "tests/app/befehle/fake_adapter_test.h"

namespace zub::test {
namespace {

std::vector<uint8_t> Inhalt() {
  std::vector<uint8_t> v(256);
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = static_cast<uint8_t>(i * 13 + 5);
  return v;
}

class Gruende : public FakeAdapterTest {
 protected:
  void SetUp() override {
    FakeAdapterTest::SetUp();
    put_chip(Inhalt());
  }

  // The window on port (the Brenner of ZUB.ini), a 24C02 in Hex.
  void Oeffnen(const std::string& port) {
    Einstellungen("24C02", "Hex");
    std::string ini;
    ASSERT_TRUE(datei_lesen(dir_ / "ZUB.ini", ini));
    ASSERT_TRUE(datei_atomar_schreiben(dir_ / "ZUB.ini", ini + "Brenner = " + port + "\r\n"));
    app::Main_Fenster::Umgebung u = Grundumgebung();
    u.zugang = zugang_;
    u.programmer_opener = [this](const std::optional<PortSpec>& port, ZUB_Modul& m) {
      EXPECT_TRUE(port.has_value());
      return open_on_fakes(port, m);
    };
    Zeigen(std::move(u));
  }

  QString Status() { return Kind<QLabel>("status_label")->toolTip(); }

  // The reason is on lines of its own between the texts and O.K., all of it inside the window.
  static void expect_reason_shown(app::ErrorWindowBase& w, const QString& grund) {
    QLabel& r = *w.reason_label;
    EXPECT_TRUE(r.isVisible());
    EXPECT_EQ(r.text(), grund);
    EXPECT_TRUE(r.wordWrap());
    EXPECT_LE(r.heightForWidth(r.width()), r.height()) << grund.toStdString();
    // Both texts are centred in their boxes: the reason's first line starts where the second
    // text's last line has ended, or lower.
    const QLabel& t = *w.Label2;
    const int text_unten =
        t.y() + (t.height() - t.heightForWidth(t.width())) / 2 + t.heightForWidth(t.width());
    EXPECT_LE(text_unten, r.y() + (r.height() - r.heightForWidth(r.width())) / 2);
    EXPECT_GT(w.Command_OK->y(), r.geometry().bottom());
    EXPECT_LE(w.Command_OK->geometry().bottom(), w.height());
  }
};

// A CH341A the program cannot use: the reason names the cause and what to do, in Fehler_Fenster
// and in the status line, for Read and Burn alike; the chip is never reached.
struct CH341A_Fall {
  const char* name;
  std::function<void(FakeCh341a&)> einrichten;
  std::string_view ueberschrift;  // what the status line says before the reason
  const char* grund;
  // The only thing the program did on the USB, at each try (nullptr: nothing at all).
  const char* versucht;
};

void PrintTo(const CH341A_Fall& f, std::ostream* os) {
  *os << f.name;
}

class Ch341aGruende : public Gruende, public ::testing::WithParamInterface<CH341A_Fall> {
 protected:
  void expect_only_tried(const char* versucht) {
    EXPECT_EQ(usb_->log.empty(), versucht == nullptr);
    for (const std::string& schritt : usb_->log)
      EXPECT_EQ(schritt, versucht);
  }
};

TEST_P(Ch341aGruende, FehlerFensterNamesTheReasonAndNothingIsWritten) {
  const CH341A_Fall& f = GetParam();
  GetParam().einrichten(*usb_);
  Oeffnen("ch341a");
  const QString grund = QString::fromUtf8(f.grund);
  const QString status =
      QStringLiteral("24C02 an CH341A – ") + U(f.ueberschrift) + QLatin1Char(' ') + grund;

  // Read: the editor keeps its text.
  Text(QStringLiteral("bleibt"));
  fenster_->set_data_changed(false);
  Klicken("Command_Lesen");
  ASSERT_TRUE(fenster_->fehleranzeige().adapter_error_visible());
  EXPECT_FALSE(fenster_->fehleranzeige().chip_error_visible());
  app::Fehler_Fenster* w = fenster_->fehleranzeige().fehler_fenster();
  EXPECT_EQ(w->Label1->text(), U(meldung::kBrennerNichtGefunden));
  expect_reason_shown(*w, grund);
  EXPECT_TRUE(status_with_time(Status(), status)) << Status().toStdString();
  EXPECT_EQ(Editor()->toPlainText(), "bleibt");
  EXPECT_FALSE(fenster_->Daten_Geaendert());
  expect_only_tried(f.versucht);
  EXPECT_FALSE(Balken()->isVisible());

  // Burn: O.K. closes the window, the same reason comes again, nothing is sent to the adapter.
  w->Command_OK->click();
  EXPECT_FALSE(fenster_->fehleranzeige().adapter_error_visible());
  usb_->log.clear();
  Text(QStringLiteral(".Format=Hex\n0000:01\n0001:02"));
  Klicken("Command_Brennen");
  ASSERT_TRUE(fenster_->fehleranzeige().adapter_error_visible());
  expect_reason_shown(*fenster_->fehleranzeige().fehler_fenster(), grund);
  EXPECT_TRUE(status_with_time(Status(), status)) << Status().toStdString();
  expect_only_tried(f.versucht);

  EXPECT_EQ(chip_->image(), Inhalt());
  EXPECT_TRUE(usb_->pakete.empty());
  EXPECT_TRUE(usb_->verstoesse.empty());
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Ch341aGruende,
    ::testing::Values(
        CH341A_Fall{"serial_mode",
                    [](FakeCh341a& u) {
                      u.geraete_liste = {{1, 5, kWchVendor, kCh341aSeriell}};
                    },
                    meldung::kBrennerNichtGefunden,
                    "der CH341A an USB 001-005 steht im seriellen Modus (UART, 1a86:5523): den "
                    "Jumper auf I2C/SPI setzen und neu anstecken",
                    nullptr},
        CH341A_Fall{"no_permission", [](FakeCh341a& u) { u.oeffnen_fehler = LIBUSB_ERROR_ACCESS; },
                    meldung::kKeinZugriff,
                    "keine Berechtigung für den CH341A an USB 001-005. Die udev-Regel "
                    "60-zub.rules gibt ihn dem Benutzer, der am Rechner selbst angemeldet ist "
                    "(nicht über ssh), sobald er angesteckt wird: seit der Installation einmal "
                    "abziehen und neu anstecken",
                    "open 001-005"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty socket: IC_Fehler says where and why, the status line keeps it; Burn writes nothing.
struct Sockel_Fall {
  const char* port;
  const char* brenner;  // as the status line names it
};

void PrintTo(const Sockel_Fall& f, std::ostream* os) {
  *os << f.port;
}

class LeererSockel : public Gruende, public ::testing::WithParamInterface<Sockel_Fall> {};

TEST_P(LeererSockel, IcFehlerSaysWhereAndWhy) {
  chip_->options().chip_present = false;
  Oeffnen(GetParam().port);
  const QString grund = QStringLiteral("Adresse 0000h: keine Quittung auf die Geräteadresse");

  Text(QStringLiteral("bleibt"));
  fenster_->set_data_changed(false);
  Klicken("Command_Lesen");
  ASSERT_TRUE(fenster_->fehleranzeige().chip_error_visible());
  EXPECT_FALSE(fenster_->fehleranzeige().adapter_error_visible());
  app::IC_Fehler* w = fenster_->fehleranzeige().ic_fehler();
  EXPECT_EQ(w->Label1->text(), U(meldung::kIcAntwortetNicht));
  expect_reason_shown(*w, grund);
  EXPECT_EQ(Editor()->toPlainText(), "bleibt");
  EXPECT_FALSE(fenster_->Daten_Geaendert());
  EXPECT_TRUE(
      status_with_time(Status(), QStringLiteral("24C02 an ") + GetParam().brenner +
                                     QStringLiteral(" – keine Quittung auf die Geräteadresse")))
      << Status().toStdString();

  w->Command_OK->click();
  EXPECT_FALSE(fenster_->fehleranzeige().chip_error_visible());
  Text(QStringLiteral(".Format=Hex\n0000:01\n0001:02"));
  Klicken("Command_Brennen");
  ASSERT_TRUE(fenster_->fehleranzeige().chip_error_visible());
  expect_reason_shown(*fenster_->fehleranzeige().ic_fehler(), grund);

  EXPECT_EQ(chip_->image(), Inhalt());
  EXPECT_TRUE(chip_->take_violations().empty());
  EXPECT_TRUE(usb_->verstoesse.empty());
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Adapter, LeererSockel,
                         ::testing::Values(Sockel_Fall{"ch341a", "CH341A"},
                                           Sockel_Fall{"i2c:/dev/i2c-1", "i2c-1"}),
                         [](const auto& info) {
                           return std::string(info.param.port).starts_with("i2c") ? "i2c"
                                                                                  : "ch341a";
                         });

}  // namespace
}  // namespace zub::test
