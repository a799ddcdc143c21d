// SPDX-License-Identifier: GPL-3.0-or-later
// The window's type guard on each kind of adapter: 24C02 chosen and a 24C256 in the socket. A
// Burn or an Erase asks before it writes a byte, naming both types; Nein (the default) leaves
// the chip as it was and keeps no backup, Ja goes on as zub burn --force does and keeps the
// chip's content first. A blank chip cannot be told apart by reading: the Burn goes ahead.
#include <QAction>
#include <QMenu>
#include <QTest>

#include "app/textdatei.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "common/sicherung.h"
#include "tests/app/befehle/fake_adapter_test.h"
#include "tests/support/zufall.h"

namespace zub::test {
namespace {

class Typwaechter : public FakeAdapterTest, public ::testing::WithParamInterface<const char*> {
 protected:
  bool am_parallelport() const { return std::string_view(GetParam()) == "parport"; }

  // The window with 24C02 chosen, on the chip bild of a 24C256.
  void start_on(std::vector<uint8_t> bild) {
    SimOptions im_sockel;
    im_sockel.typ = ic_typ_suchen("24C256");
    if (am_parallelport()) {
      Starten(std::move(bild), im_sockel, "24C02", "Hex");
      return;
    }
    put_chip(std::move(bild), im_sockel);
    Einstellungen("24C02", "Hex");
    app::Main_Fenster::Umgebung u = Grundumgebung();
    u.port_vorgabe = PortSpec::parse(GetParam());
    u.programmer_opener = [this](const std::optional<PortSpec>& port, ZUB_Modul& m) {
      return open_on_fakes(port, m);
    };
    Zeigen(std::move(u));
  }
  std::vector<uint8_t> Bytes() const { return am_parallelport() ? Chip() : chip_->image(); }
  std::vector<Backup> Sicherungen() const {
    return BackupStore(dir_ / "zustand" / "zub" / "backups").liste();
  }
  QString Status() { return Kind<QLabel>("status_label")->toolTip(); }
};

const QString kFrage =
    QString::fromUtf8("Der Chip ist lesend sicher erkannt ein 24C256, gewählt ist 24C02.\n");

TEST_P(Typwaechter, NeinLeavesEveryByteAndKeepsNoBackup) {
  const std::vector<uint8_t> bild = zufall(32768, 11);
  start_on(bild);
  Text(".Format=Hex\n0000:41");
  fenster_->set_data_changed(false);

  Box nein;
  answer_box(nein, QMessageBox::No);
  Klicken("Command_Brennen");
  EXPECT_EQ(nein.gezeigt, 1);
  EXPECT_TRUE(nein.text.startsWith(kFrage)) << nein.text.toStdString();
  EXPECT_TRUE(nein.text.endsWith(QStringLiteral("\nTrotzdem brennen?"))) << nein.text.toStdString();
  EXPECT_EQ(nein.knoepfe, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(nein.standard, QMessageBox::No);
  EXPECT_EQ(Bytes(), bild);
  EXPECT_TRUE(Sicherungen().empty());
  EXPECT_TRUE(Status().contains(U(meldung::kTypNichtsGeschrieben))) << Status().toStdString();
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_TRUE(Knopf("Command_Brennen")->isEnabled());

  // Erase asks its own question first, then the guard's.
  Box loeschen, nein_loeschen;
  answer_boxes(loeschen, QMessageBox::Yes, nein_loeschen, QMessageBox::No);
  Klicken("erase_button");
  EXPECT_EQ(loeschen.text, U(meldung::kLoeschenFrage));
  EXPECT_TRUE(nein_loeschen.text.startsWith(kFrage)) << nein_loeschen.text.toStdString();
  EXPECT_TRUE(nein_loeschen.text.endsWith(QStringLiteral("\nTrotzdem löschen?")));
  EXPECT_EQ(Bytes(), bild);
  EXPECT_TRUE(Sicherungen().empty());
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

TEST_P(Typwaechter, JaBurnsAsForceDoesAfterABackup) {
  const std::vector<uint8_t> bild = zufall(32768, 12);
  start_on(bild);
  Text(".Format=Hex\n0000:41");
  fenster_->set_data_changed(false);

  Box ja;
  answer_box(ja, QMessageBox::Yes);
  Klicken("Command_Brennen");
  EXPECT_TRUE(ja.text.startsWith(kFrage)) << ja.text.toStdString();
  // The burn went on; what a 24C02's addressing leaves in a 24C256 is the chip's affair, and the
  // check after it reports it.
  EXPECT_FALSE(Status().contains(U(meldung::kTypNichtsGeschrieben))) << Status().toStdString();
  EXPECT_TRUE(Status().contains(QStringLiteral(" – "))) << Status().toStdString();
  // Kept as what it was read as: 256 bytes of a 24C02.
  const std::vector<Backup> sicherungen = Sicherungen();
  ASSERT_EQ(sicherungen.size(), 1u);
  EXPECT_EQ(sicherungen.front().ic_typ, "24C02");
  EXPECT_EQ(sicherungen.front().bytes, 256u);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

TEST_P(Typwaechter, ABlankChipIsBurntWithoutAsking) {
  const std::vector<uint8_t> leer(32768, 0xFF);
  start_on(leer);
  Text(".Format=Hex\n0000:41");
  fenster_->set_data_changed(false);

  Klicken("Command_Brennen");
  EXPECT_EQ(erwartet_, 0);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
  EXPECT_FALSE(Status().contains(U(meldung::kTypNichtsGeschrieben))) << Status().toStdString();
  EXPECT_TRUE(Status().contains(QStringLiteral(" – "))) << Status().toStdString();
  EXPECT_EQ(Sicherungen().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Adapter, Typwaechter,
                         ::testing::Values("parport", "ch341a", "i2c:/dev/i2c-1"),
                         [](const auto& info) {
                           const std::string p = info.param;
                           return p.substr(0, p.find(':'));
                         });

// Where the backup cannot be kept, nothing is written, and the box says what to do.
TEST_F(Befehlstest, WithoutABackupNothingIsWritten) {
  const std::vector<uint8_t> bild = zufall(256, 14);
  Starten(bild, {}, "24C02", "Hex");
  // The state directory is a file: no backup can go there.
  std::filesystem::remove_all(dir_ / "zustand");
  ASSERT_TRUE(datei_atomar_schreiben(dir_ / "zustand", "kein Verzeichnis"));
  for (const char* knopf : {"Command_Brennen", "erase_button"}) {
    SCOPED_TRACE(knopf);
    Text(".Format=Hex\n0000:41");
    fenster_->set_data_changed(false);
    Box loeschen, box;
    if (std::string_view(knopf) == "erase_button")
      answer_boxes(loeschen, QMessageBox::Yes, box, QMessageBox::Ok);
    else
      answer_box(box, QMessageBox::Ok);
    Klicken(knopf);
    EXPECT_TRUE(box.text.startsWith(QString::fromStdString((dir_ / "zustand").string())))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QLatin1Char('\n') + U(meldung::kOhneSicherungNichts)))
        << box.text.toStdString();
    EXPECT_EQ(Chip(), bild);
    EXPECT_FALSE(Balken()->isVisible());
  }
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// The second Burn (Strg+Umschalt+B, or the Burn button's context menu) writes the addresses the
// text names and nothing else, and the status line says so.
TEST_F(Befehlstest, NamedAddressesOnly) {
  const std::vector<uint8_t> bild = zufall(256, 13);
  Starten(bild, {}, "24C02", "Hex");
  Text(".Format=Hex\n0010:41\n0020:42");
  fenster_->set_data_changed(false);
  auto* genannt = fenster_->findChild<QAction*>("burn_named_action");
  ASSERT_NE(genannt, nullptr);
  // In the Burn button's context menu.
  QTimer::singleShot(20, [genannt] {
    auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menue, nullptr);
    EXPECT_EQ(menue->actions(), QList<QAction*>{genannt});
    menue->close();
  });
  emit Knopf("Command_Brennen")->customContextMenuRequested(QPoint(5, 5));
  EXPECT_EQ(Chip(), bild);
  EXPECT_EQ(genannt->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+B")));
  EXPECT_EQ(genannt->text(), U(meldung::kNurGenannteBrennen));

  fenster_->activateWindow();
  QApplication::setActiveWindow(fenster_.get());
  QTest::keyClick(fenster_.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);

  std::vector<uint8_t> soll = bild;
  soll[0x10] = 0x41;
  soll[0x20] = 0x42;
  EXPECT_EQ(Chip(), soll);
  const QString status = Kind<QLabel>("status_label")->toolTip();
  EXPECT_TRUE(status.contains(
      QString::fromUtf8(" – gebrannt und geprüft (nur genannte Adressen): 2 Seiten geschrieben (")))
      << status.toStdString();
  EXPECT_EQ(BackupStore(dir_ / "zustand" / "zub" / "backups").liste().size(), 1u);

  // The first Burn still burns the whole chip: what the text does not name becomes 0.
  Klicken("Command_Brennen");
  EXPECT_EQ(Chip(), Abbild(256, 0, {{0x10, 0x41}, {0x20, 0x42}}));
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

}  // namespace
}  // namespace zub::test
