// SPDX-License-Identifier: GPL-3.0-or-later
// The backups in the window: the Info window's button opens their list, newest first, as
// `zub backups` prints it; Öffnen puts the chosen one into the editor as a Read's listing, and
// Zurückbrennen burns it into the chip on the fake CH341A after its question. A damaged backup is
// neither opened nor burnt.
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <ctime>

#include "app/info_fenster.h"
#include "app/sicherungen_fenster.h"
#include "common/sicherung.h"
#include "source/listing.h"
#include "tests/app/befehle/fake_adapter_test.h"
#include "tests/support/sprache.h"

namespace zub::test {
namespace {

// 2026-12-13 14:05:11 and 15:00:00 UTC.
constexpr std::time_t kFrueher = 1797170711;
constexpr std::time_t kSpaeter = 1797174000;

// The chip in the socket, a 24C02 of FFh.
const std::vector<uint8_t> kLeer(256, 0xFF);

// A 24C02's content kept earlier, and a 24C04's.
std::vector<uint8_t> Alt24C02() {
  std::vector<uint8_t> v(256);
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = static_cast<uint8_t>(i * 3 + 1);
  return v;
}
const std::vector<uint8_t> kAlt24C04(512, 0x5A);

class Sicherungen : public FakeAdapterTest {
 protected:
  void SetUp() override {
    FakeAdapterTest::SetUp();
    put_chip(kLeer);
    Einstellungen("24C02", "Dez");
    app::Main_Fenster::Umgebung u = Grundumgebung();
    u.port_vorgabe = PortSpec::parse("ch341a:001-005");
    u.programmer_opener = [this](const std::optional<PortSpec>& port, ZUB_Modul& m) {
      return open_on_fakes(port, m);
    };
    Zeigen(std::move(u));
  }

  // bytes kept as a chip of typ read through port at the moment t, where the window looks.
  Backup Behalten(const std::vector<uint8_t>& bytes, const std::string& typ,
                  const std::string& port, std::time_t t) {
    std::string fehler;
    const std::optional<Backup> b = BackupStore::standard().behalten(
        std::string(bytes.begin(), bytes.end()), typ, port, t, fehler);
    EXPECT_TRUE(b) << fehler;
    return b.value_or(Backup{});
  }

  // The list, from the Info window's button.
  app::BackupWindow& Liste() {
    Klicken("Command_Info");
    app::Info_Fenster* info = fenster_->info_fenster();
    EXPECT_NE(info, nullptr);
    info->backups_button->click();
    // The Info window goes, as at any click in it.
    EXPECT_EQ(fenster_->info_fenster(), nullptr);
    app::BackupWindow* w = fenster_->backup_window();
    EXPECT_NE(w, nullptr);
    return *w;
  }

  // The rows as shown, their columns between " | ".
  static QStringList Zeilen(const app::BackupWindow& w) {
    QStringList zeilen;
    for (int i = 0; i < w.backup_list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = w.backup_list->topLevelItem(i);
      QStringList spalten;
      for (int s = 0; s < item->columnCount(); ++s)
        spalten << item->text(s);
      zeilen << spalten.join(QStringLiteral(" | "));
    }
    return zeilen;
  }
  static QStringList Kopf(const app::BackupWindow& w) {
    QStringList kopf;
    const QTreeWidgetItem* h = w.backup_list->headerItem();
    for (int s = 0; s < h->columnCount(); ++s)
      kopf << h->text(s);
    return kopf;
  }
  static void Waehlen(app::BackupWindow& w, int zeile) {
    w.backup_list->setCurrentItem(w.backup_list->topLevelItem(zeile));
  }

  std::string Verzeichnis() const { return (dir_ / "zustand" / "zub" / "backups").string(); }
};

TEST_F(Sicherungen, ListShowsTheBackupsNewestFirstAsTheCommandLineDoes) {
  Behalten(Alt24C02(), "24C02", "ch341a:001-005", kFrueher);
  Behalten(kAlt24C04, "24C04", "", kSpaeter);
  app::BackupWindow& w = Liste();
  EXPECT_EQ(w.windowTitle(), "ZUB Sicherungen");
  EXPECT_EQ(Kopf(w), (QStringList{"Zeit", "Typ", "Größe", "CRC-32", "Brenner"}));
  EXPECT_EQ(Zeilen(w),
            (QStringList{"2026-12-13T15-00-00Z | 24C04 | 512 Bytes | c6d765f6 | -",
                         "2026-12-13T14-05-11Z | 24C02 | 256 Bytes | 78c12a1c | ch341a:001-005"}));
  EXPECT_EQ(w.dir_label->text(), U("Sicherungen vor jedem Brennen: " + Verzeichnis()));
  // The newest is chosen; both actions can be taken.
  EXPECT_EQ(w.backup_list->currentItem(), w.backup_list->topLevelItem(0));
  EXPECT_TRUE(w.open_button->isEnabled());
  EXPECT_TRUE(w.burn_back_button->isEnabled());
  EXPECT_EQ(w.open_button->text(), U("Ö&ffnen"));
  EXPECT_EQ(w.burn_back_button->text(), U("&Zurückbrennen"));
}

TEST_F(Sicherungen, EmptyListSaysWhereBackupsWouldBe) {
  app::BackupWindow& w = Liste();
  EXPECT_TRUE(Zeilen(w).isEmpty());
  EXPECT_EQ(w.dir_label->text(), U("Keine Sicherungen in " + Verzeichnis()));
  EXPECT_FALSE(w.open_button->isEnabled());
  EXPECT_FALSE(w.burn_back_button->isEnabled());
}

TEST_F(Sicherungen, EnglishListAndQuestion) {
  EnglishTexts en;
  Behalten(Alt24C02(), "24C02", "", kFrueher);
  app::BackupWindow& w = Liste();
  EXPECT_EQ(w.windowTitle(), "ZUB Backups");
  EXPECT_EQ(Kopf(w), (QStringList{"Time", "Type", "Size", "CRC-32", "Programmer"}));
  EXPECT_EQ(Zeilen(w), QStringList{"2026-12-13T14-05-11Z | 24C02 | 256 bytes | 78c12a1c | -"});
  Box frage;
  answer_box(frage, QMessageBox::No);
  w.burn_back_button->click();
  EXPECT_EQ(frage.text,
            "Burn backup 24C02 of 2026-12-13T14-05-11Z into the 24C02 on CH341A 001-005?");
  EXPECT_EQ(chip_->image(), kLeer);
}

// Öffnen: the question about the unsaved text first, as Open asks it; then the listing a Read of
// a chip of the backup's type would give, in the window's notation, and the window takes that
// type.
TEST_F(Sicherungen, OpenPutsTheBackupIntoTheEditorAsAListing) {
  Behalten(Alt24C02(), "24C02", "", kFrueher);
  Behalten(kAlt24C04, "24C04", "", kSpaeter);
  Text("getippt");
  app::BackupWindow& w = Liste();
  Box frage;
  answer_box(frage, QMessageBox::No);
  w.open_button->click();
  EXPECT_EQ(frage.gezeigt, 1);
  EXPECT_EQ(frage.text,
            U("Die momentanen Daten wurden noch nicht gespeichert !\nJetzt speichern ?"));
  EXPECT_EQ(fenster_->editor_bytes(), write_listing(kAlt24C04, "24C04", "Dez"));
  EXPECT_FALSE(fenster_->Daten_Geaendert());
  EXPECT_EQ(modul_.IC_Typ, "24C04");
  EXPECT_EQ(fenster_->Statuszeile(false),
            U("24C04 an CH341A 001-005 – geöffnet: 2026-12-13T15-00-00Z_24C04_c6d765f6.bin, 514 "
              "Zeilen, 512 Bytes, CRC-32 c6d765f6"));

  // The older one, in the editor unchanged since: no question.
  Waehlen(w, 1);
  w.open_button->click();
  EXPECT_EQ(fenster_->editor_bytes(), write_listing(Alt24C02(), "24C02", "Dez"));
  EXPECT_EQ(modul_.IC_Typ, "24C02");
  // Opening writes nothing to the chip.
  EXPECT_EQ(chip_->image(), kLeer);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join("\n").toStdString();
}

// Abbrechen in the question keeps the typed text, and nothing is opened.
TEST_F(Sicherungen, OpenCancelledKeepsTheEditor) {
  Behalten(Alt24C02(), "24C02", "", kFrueher);
  Text("getippt");
  app::BackupWindow& w = Liste();
  Box frage;
  answer_box(frage, QMessageBox::Cancel);
  w.open_button->click();
  EXPECT_EQ(frage.gezeigt, 1);
  EXPECT_EQ(Editor()->toPlainText(), "getippt");
  EXPECT_TRUE(fenster_->Daten_Geaendert());
}

// Zurückbrennen: the question names the backup, its type and the Brenner, with Nein as the
// default; Ja burns it through the window's Burn, which keeps the chip's content first.
TEST_F(Sicherungen, BurnBackWritesTheBackupAfterJa) {
  Behalten(Alt24C02(), "24C02", "ch341a:001-005", kFrueher);
  Text("getippt");
  app::BackupWindow& w = Liste();
  Box frage;
  answer_box(frage, QMessageBox::Yes);
  w.burn_back_button->click();
  EXPECT_EQ(frage.gezeigt, 1);
  EXPECT_EQ(frage.text,
            U("Sicherung 24C02 vom 2026-12-13T14-05-11Z in den 24C02 an CH341A 001-005 brennen?"));
  EXPECT_EQ(frage.knoepfe, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(frage.standard, QMessageBox::No);
  EXPECT_EQ(chip_->image(), Alt24C02());
  // The editor's text is the user's: a burn back leaves it.
  EXPECT_EQ(Editor()->toPlainText(), "getippt");
  // The chip's content before, kept by the Burn, is listed at once, newest first.
  const QStringList zeilen = Zeilen(w);
  ASSERT_EQ(zeilen.size(), 2);
  EXPECT_TRUE(zeilen[0].endsWith(" | 24C02 | 256 Bytes | fea8a821 | ch341a:001-005"))
      << zeilen[0].toStdString();
  EXPECT_EQ(zeilen[1], "2026-12-13T14-05-11Z | 24C02 | 256 Bytes | 78c12a1c | ch341a:001-005");
  EXPECT_EQ(fenster_->Statuszeile(false),
            U("24C02 an CH341A 001-005 – gebrannt und geprüft: 32 Seiten geschrieben"));
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join("\n").toStdString();
}

TEST_F(Sicherungen, BurnBackWritesNothingAfterNein) {
  Behalten(Alt24C02(), "24C02", "", kFrueher);
  app::BackupWindow& w = Liste();
  Box frage;
  answer_box(frage, QMessageBox::No);
  w.burn_back_button->click();
  EXPECT_EQ(frage.gezeigt, 1);
  EXPECT_EQ(chip_->image(), kLeer);
  // Not even the chip's backup: nothing was begun.
  EXPECT_EQ(Zeilen(w).size(), 1);
}

// A backup whose file is not what its name says, or is gone: a box says so, nothing is asked,
// opened or written.
struct Schaden {
  const char* name;
  std::function<void(const Backup&)> anrichten;
  std::string grund;  // after "PATH: "
};

class BeschaedigteSicherung : public Sicherungen, public ::testing::WithParamInterface<Schaden> {};

std::vector<Schaden> Schaeden() {
  auto schreiben = [](std::string bytes) {
    return [bytes](const Backup& b) { ASSERT_TRUE(datei_atomar_schreiben(b.datei, bytes)); };
  };
  return {
      {"Kurz", schreiben(std::string(100, 'x')), "100 Bytes, ein 24C02 hat 256 Bytes"},
      {"Lang", schreiben(std::string(300, 'x')), "300 Bytes, ein 24C02 hat 256 Bytes"},
      {"Veraendert", schreiben(std::string(256, 'x')),
       "die Bytes haben CRC-32 73ee1a10, der Name nennt 78c12a1c"},
  };
}

TEST_P(BeschaedigteSicherung, GivesAMessageAndWritesNothing) {
  const Backup b = Behalten(Alt24C02(), "24C02", "", kFrueher);
  Text("getippt");
  fenster_->set_data_changed(false);
  app::BackupWindow& w = Liste();
  GetParam().anrichten(b);
  const QString meldung =
      U("Die Sicherung ist beschädigt; es wird nichts geöffnet und nichts gebrannt:\n" +
        b.datei.string() + ": " + GetParam().grund);
  for (QPushButton* knopf : {w.open_button, w.burn_back_button}) {
    SCOPED_TRACE(knopf->objectName().toStdString());
    Box box;
    answer_box(box, QMessageBox::Ok);
    knopf->click();
    EXPECT_EQ(box.gezeigt, 1);
    EXPECT_EQ(box.text, meldung);
    EXPECT_EQ(box.knoepfe, QMessageBox::Ok);
  }
  EXPECT_EQ(chip_->image(), kLeer);
  EXPECT_EQ(Editor()->toPlainText(), "getippt");
  EXPECT_EQ(Zeilen(w).size(), 1);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faelle, BeschaedigteSicherung, ::testing::ValuesIn(Schaeden()),
                         [](const auto& info) { return std::string(info.param.name); });

// A backup removed after the list was read (zub backups --prune meanwhile): the file's reason.
TEST_F(Sicherungen, VanishedBackupGivesAMessageAndWritesNothing) {
  const Backup b = Behalten(Alt24C02(), "24C02", "", kFrueher);
  app::BackupWindow& w = Liste();
  std::filesystem::remove(b.datei);
  Box box;
  answer_box(box, QMessageBox::Ok);
  w.burn_back_button->click();
  EXPECT_EQ(box.gezeigt, 1);
  EXPECT_TRUE(box.text.startsWith(
      U("Die Sicherung ist beschädigt; es wird nichts geöffnet und nichts gebrannt:\n" +
        b.datei.string() + ": ")))
      << box.text.toStdString();
  EXPECT_EQ(chip_->image(), kLeer);
  // The list is read again: the file is gone from it.
  EXPECT_TRUE(Zeilen(w).isEmpty());
}

}  // namespace
}  // namespace zub::test
