// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: toolbar, editor, Daten_Geaendert, the unsaved-changes prompt, Open and Save.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "app/textdatei.h"
#include "common/meldungen.h"
#include "source/listing.h"
#include "tests/app/hilfen.h"
#include "tests/support/geraete.h"

namespace zub::test {
namespace {

QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

class Hauptfenster : public Fenstertest {
 protected:
  void SetUp() override {
    Fenstertest::SetUp();
    Schreiben(dir_ / "ZUB.ini", Ini(kStandardIni));
    Starten();
    editor_ = Kind<QPlainTextEdit>("Rohdaten_Box");
  }
  void Klick(const char* knopf) { QTest::mouseClick(Kind<QToolButton>(knopf), Qt::LeftButton); }
  QString Pfad(const char* name) { return QString::fromStdString((dir_ / name).string()); }
  QPlainTextEdit* editor_ = nullptr;
};

TEST_F(Hauptfenster, LayoutAndToolbar) {
  EXPECT_EQ(fenster_->windowTitle(), "ZUB");
  // As wide as the nine toolbar buttons need (5535 in 1/1440 inch) and higher by the status
  // line of two lines; the controls as ever.
  EXPECT_EQ(fenster_->size(), QSize(369, 305));
  // The tooltips name the shortcuts.
  const std::pair<const char*, const char*> knoepfe[] = {
      {"Command_Lesen", "E²Prom lesen (Strg+L)"},
      {"Command_Brennen",
       "E²Prom brennen (Strg+B)\nNur genannte Adressen brennen (Strg+Umschalt+B)"},
      {"Command_Öffnen", "Datei Öffnen (Strg+O)"},
      {"Command_Speichern", "Datei Speichern (Strg+S)"},
      {"Command_Optionen", "Optionen (Strg+,)"},
      {"Command_Hilfe", "Kurzbeschreibung"},
      {"Command_Info", "Info"}};
  int links = 8;
  for (const auto& [name, tip] : knoepfe) {
    auto* k = Kind<QToolButton>(name);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->toolTip(), QString::fromUtf8(tip)) << name;
    EXPECT_EQ(k->geometry(), QRect(links, 8, 33, 33)) << name;
    EXPECT_FALSE(k->icon().isNull()) << name;
    links += 40;
  }
  EXPECT_EQ(Kind<QToolButton>("Command_Info")->iconSize(), QSize(15, 15));
  EXPECT_EQ(Kind<QToolButton>("Command_Lesen")->iconSize(), QSize(16, 16));
  EXPECT_EQ(editor_->geometry(), QRect(8, 48, 273, 193));
  EXPECT_TRUE(editor_->font().fixedPitch() || QFontInfo(editor_->font()).fixedPitch());
  auto* label = Kind<QLabel>("Label_Fortschritt");
  auto* shape = Kind<QWidget>("Shape_Fortschritt");
  EXPECT_EQ(label->text(), Q(meldung::kZugriff));
  EXPECT_TRUE(label->isHidden());
  EXPECT_TRUE(shape->isHidden());
  EXPECT_EQ(label->geometry(), QRect(8, 248, 273, 17));
  EXPECT_EQ(shape->geometry(), QRect(8, 248, 273, 17));
}

TEST_F(Hauptfenster, GrowsWithTheEditorAndKeepsTheToolbar) {
  EXPECT_TRUE(fenster_->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(fenster_->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(fenster_->minimumSize(), QSize(369, 305));  // the start size is the smallest
  const QRect knopf = Kind<QToolButton>("Command_Info")->geometry();

  // 400 pixels wider and 300 higher than at the start: the editor takes them.
  fenster_->resize(769, 605);
  EXPECT_EQ(fenster_->size(), QSize(769, 605));
  EXPECT_EQ(editor_->geometry(), QRect(8, 48, 673, 493));
  EXPECT_EQ(Kind<QLabel>("Label_Fortschritt")->geometry(), QRect(8, 548, 673, 17));
  EXPECT_EQ(Kind<QWidget>("Shape_Fortschritt")->pos(), QPoint(8, 548));
  EXPECT_EQ(Kind<QToolButton>("Command_Info")->geometry(), knopf);

  fenster_->showMaximized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(fenster_->isMaximized());
  EXPECT_GT(editor_->width(), 673);
  EXPECT_EQ(editor_->geometry().bottom() + 8, Kind<QLabel>("Label_Fortschritt")->y());

  // The maximised window's corner is no setting: the nine lines stay as they were. Its size
  // before it was maximised is kept after the Brenner line, in 1/1440 inch.
  fenster_->close();
  std::vector<std::string> erwartet = kStandardIni;
  erwartet.insert(erwartet.end(),
                  {"Brenner = parport", "Window Width = 11535", "Window Height = 9075"});
  EXPECT_EQ(Datei(dir_ / "ZUB.ini"), Ini(erwartet));
}

TEST_F(Hauptfenster, DatenGeaendertFollowsTypingOpenAndSave) {
  EXPECT_FALSE(fenster_->Daten_Geaendert());  // startup
  QTest::keyClicks(editor_, "0000:FF");
  EXPECT_TRUE(fenster_->Daten_Geaendert());  // typing

  answer_dialog(Pfad("a.txt"));
  Klick("Command_Speichern");
  EXPECT_FALSE(fenster_->Daten_Geaendert());  // save
  EXPECT_EQ(Datei(dir_ / "a.txt"), "0000:FF");

  editor_->selectAll();
  QTest::keyClick(editor_, Qt::Key_Delete);
  EXPECT_TRUE(fenster_->Daten_Geaendert());  // deleting

  Schreiben(dir_ / "b.txt", "x\r\n");
  answer_box(nullptr, QMessageBox::No);
  QTimer::singleShot(50, Testkontext(), [&] { answer_dialog(Pfad("b.txt")); });
  Klick("Command_Öffnen");
  EXPECT_FALSE(fenster_->Daten_Geaendert());  // open, although loading raised the change
  EXPECT_EQ(editor_->toPlainText(), "x\n");

  fenster_->load_editor("listing");
  EXPECT_TRUE(fenster_->Daten_Geaendert());  // a listing loaded into the editor
}

TEST_F(Hauptfenster, OpenReadsWindows1252AndEveryKindOfLineEnd) {
  Schreiben(dir_ / "t.eep", "A\r\nB\nC\rGr\xFC\xDF\x65 \x80\xA0!\r\n");
  QString titel, verzeichnis;
  QStringList filter;
  answer_dialog(Pfad("t.eep"), [&](QFileDialog* d) {
    titel = d->windowTitle();
    filter = d->nameFilters();
    verzeichnis = d->directory().absolutePath();
  });
  Klick("Command_Öffnen");  // Daten_Geaendert is false: no prompt
  EXPECT_EQ(titel, "Datei öffnen");
  // The first time in the home directory, never in the program's own; the first filter is
  // every kind ZUB reads.
  EXPECT_EQ(verzeichnis, QDir::homePath());
  EXPECT_EQ(
      filter,
      (QStringList{"Alle Dateien für ZUB (*.txt *.hex *.ihx *.ihex *.s19 *.s28 *.s37 *.srec "
                   "*.mot *.bin *.img *.rom)",
                   "Textdatei (*.txt)", "EEPromdatei (*.eep)", "Hexadezimaldatei (*.hex)",
                   "Dezimaldatei (*.dez)", "Binärdatei (*.bin)", "Alle Dateien (*.*)",
                   "Intel-HEX (*.hex *.ihx *.ihex)", "S-Record (*.s19 *.s28 *.s37 *.srec *.mot)",
                   "Rohdaten (*.bin *.rom *.eep *.img)"}));
  EXPECT_EQ(app::editor_text(*editor_), QString::fromUtf8("A\nB\nC\nGrüße €\u00A0!\n"));
  // Saved again, the file comes back with CR LF everywhere and the same code page bytes; the
  // dialog starts where the last file was.
  verzeichnis.clear();
  answer_dialog(Pfad("u.eep"),
                [&](QFileDialog* d) { verzeichnis = d->directory().absolutePath(); });
  Klick("Command_Speichern");
  EXPECT_EQ(Datei(dir_ / "u.eep"), "A\r\nB\r\nC\r\nGr\xFC\xDF\x65 \x80\xA0!\r\n");
  EXPECT_EQ(verzeichnis, QString::fromStdString(dir_.string()));
}

// The listing of a 24C02 (kStandardIni) holding the given bytes, as the editor shows it.
QString Listing(const std::vector<uint8_t>& bild, const char* format = "Dez") {
  return app::text_from_file(write_listing(bild, "24C02", format));
}
std::vector<uint8_t> Bild(std::initializer_list<std::pair<int, uint8_t>> bytes) {
  std::vector<uint8_t> bild(256, 0);
  for (auto [a, w] : bytes)
    bild[static_cast<size_t>(a)] = w;
  return bild;
}

TEST_F(Hauptfenster, OpenIntelHexGivesTheListingOfItsBytes) {
  Schreiben(dir_ / "t.hex", ":0200100041426B\r\n:0100FF0043BD\r\n:00000001FF\r\n");
  auto* label = Kind<QLabel>("Label_Fortschritt");
  answer_dialog(Pfad("t.hex"));
  Klick("Command_Öffnen");
  EXPECT_EQ(editor_->toPlainText(), Listing(Bild({{0x10, 0x41}, {0x11, 0x42}, {0xFF, 0x43}})));
  EXPECT_FALSE(fenster_->Daten_Geaendert());
  EXPECT_FALSE(label->isHidden());
  EXPECT_EQ(label->text(), "Intel-HEX: 3 von 256 Adressen gefüllt");
  EXPECT_EQ(piepser_, 0);

  // A text file opens as text, and the caption about the image goes.
  Schreiben(dir_ / "t.txt", ".FORMAT=HEX\r\n0000:01\r\n");
  answer_dialog(Pfad("t.txt"));
  Klick("Command_Öffnen");
  EXPECT_EQ(editor_->toPlainText(), ".FORMAT=HEX\n0000:01\n");
  EXPECT_TRUE(label->isHidden());
}

TEST_F(Hauptfenster, OpenSRecordsAndRawImagesInTheChosenDatenformat) {
  modul_.Datenformat = "Hex";
  Schreiben(dir_ / "t.s19", "S00600004844521B\r\nS1040080AAD1\r\nS9030000FC\r\n");
  answer_dialog(Pfad("t.s19"));
  Klick("Command_Öffnen");
  EXPECT_EQ(editor_->toPlainText(), Listing(Bild({{0x80, 0xAA}}), "Hex"));
  EXPECT_EQ(Kind<QLabel>("Label_Fortschritt")->text(), "S-Record: 1 von 256 Adressen gefüllt");

  // A raw image of a 24C01 in the 24C02 fills its first 128 addresses.
  std::string roh(128, '\xFF');
  roh[5] = 0x05;
  Schreiben(dir_ / "t.bin", roh);
  answer_dialog(Pfad("t.bin"));
  Klick("Command_Öffnen");
  std::vector<uint8_t> soll(256, 0);
  std::copy(roh.begin(), roh.end(), soll.begin());
  EXPECT_EQ(editor_->toPlainText(), Listing(soll, "Hex"));
  EXPECT_EQ(Kind<QLabel>("Label_Fortschritt")->text(), "Rohdaten: 128 von 256 Adressen gefüllt");
}

TEST_F(Hauptfenster, OpenOfABadRecordNamesItsLineAndLeavesTheEditor) {
  QTest::keyClicks(editor_, "bleibt");
  fenster_->set_data_changed(false);
  Schreiben(dir_ / "t.hex", ":0200100041426B\r\n:0100FF0043BE\r\n:00000001FF\r\n");
  QString text;
  answer_dialog(Pfad("t.hex"));
  QTimer::singleShot(50, Testkontext(), [&] { answer_box(&text, QMessageBox::Ok); });
  Klick("Command_Öffnen");
  EXPECT_EQ(text, "Zeile 2: Prüfsumme falsch (gelesen BE, richtig BD) !");
  EXPECT_EQ(editor_->toPlainText(), "bleibt");
}

TEST_F(Hauptfenster, OpenKeepsTheLastChosenName) {
  Schreiben(dir_ / "eins.txt", "1");
  answer_dialog(Pfad("eins.txt"));
  Klick("Command_Öffnen");
  QString name;
  answer_dialog(QString(),
                [&](QFileDialog* d) { name = d->findChild<QLineEdit*>("fileNameEdit")->text(); });
  Klick("Command_Öffnen");
  EXPECT_EQ(name, "eins.txt");
}

TEST_F(Hauptfenster, OpenWithUnsavedTextAnsweredNoReplacesTheText) {
  QTest::keyClicks(editor_, "alt");
  Schreiben(dir_ / "neu.txt", "neu");
  QString frage, frage_titel;
  answer_box(&frage, QMessageBox::No, &frage_titel);
  QTimer::singleShot(50, Testkontext(), [&] { answer_dialog(Pfad("neu.txt")); });
  Klick("Command_Öffnen");
  EXPECT_EQ(frage_titel, "ZUB");
  EXPECT_EQ(frage, Q(meldung::kNichtGespeichert) + "\n" + Q(meldung::kJetztSpeichern));
  EXPECT_EQ(editor_->toPlainText(), "neu");
  EXPECT_FALSE(fenster_->Daten_Geaendert());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);  // ini, neu.txt
}

TEST_F(Hauptfenster, OpenWithUnsavedTextAnsweredYesSavesFirst) {
  QTest::keyClicks(editor_, "alt");
  // Saved elsewhere: the Open dialog then starts in that directory, with the name last used.
  std::filesystem::create_directory(dir_ / "ablage");
  Schreiben(dir_ / "ablage" / "neu.txt", "neu");
  std::vector<QString> titel;
  QString verzeichnis;
  answer_box(nullptr, QMessageBox::Yes);
  // Each answer waits for its own dialog: the Open dialog is looked for only once the Save
  // dialog has been answered.
  QTimer::singleShot(50, Testkontext(), [&] {
    answer_dialog(Pfad("ablage/alt.txt"), [&](QFileDialog* d) {
      titel.push_back(d->windowTitle());
      answer_dialog(Pfad("ablage/neu.txt"), [&](QFileDialog* d2) {
        titel.push_back(d2->windowTitle());
        verzeichnis = d2->directory().absolutePath();
        // The last name, alt.txt, is there and preselected; the user picks neu.txt instead
        // (typing into the focused name field drops the old selection the same way).
        d2->selectFile(Pfad("ablage/neu.txt"));
      });
    });
  });
  Klick("Command_Öffnen");
  EXPECT_EQ(titel, (std::vector<QString>{"EEProm Daten speichern unter", "Datei öffnen"}));
  EXPECT_EQ(Datei(dir_ / "ablage" / "alt.txt"), "alt");
  EXPECT_EQ(verzeichnis, QString::fromStdString((dir_ / "ablage").string()));
  EXPECT_EQ(editor_->toPlainText(), "neu");
  EXPECT_FALSE(fenster_->Daten_Geaendert());
}

TEST_F(Hauptfenster, CancelledDialogsDoNothing) {
  QTest::keyClicks(editor_, "text");
  answer_dialog(QString());
  Klick("Command_Speichern");
  EXPECT_TRUE(fenster_->Daten_Geaendert());
  answer_box(nullptr, QMessageBox::No);
  QTimer::singleShot(50, Testkontext(), [&] { answer_dialog(QString()); });
  Klick("Command_Öffnen");
  EXPECT_EQ(editor_->toPlainText(), "text");
  EXPECT_TRUE(fenster_->Daten_Geaendert());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);  // only ZUB.ini
}

TEST_F(Hauptfenster, SaveWithEmptyEditorOnlyShowsTheMessage) {
  QString text, titel;
  answer_box(&text, QMessageBox::Ok, &titel);
  Klick("Command_Speichern");
  EXPECT_EQ(titel, "ZUB");
  EXPECT_EQ(text, Q(meldung::kKeineDatenSpeichern));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no dialog followed
  EXPECT_FALSE(fenster_->Daten_Geaendert());
}

TEST_F(Hauptfenster, TextOfOnlyLineBreaksIsSaved) {
  QTest::keyClick(editor_, Qt::Key_Return);
  answer_dialog(Pfad("leer.txt"));
  Klick("Command_Speichern");
  EXPECT_EQ(Datei(dir_ / "leer.txt"), "\r\n");
}

TEST_F(Hauptfenster, SaveFiltersFollowDatenformat) {
  const std::pair<const char*, QStringList> faelle[] = {
      {"Hex",
       {"Textdatei (*.txt)", "EEPromdatei (*.eep)", "Hexadezimaldatei (*.hex)",
        "Speicherabbild (*.img *.rom)", "Intel-HEX (*.ihx *.ihex)",
        "S-Record (*.srec *.s19 *.s28 *.s37)"}},
      {"Dez",
       {"Textdatei (*.txt)", "EEPromdatei (*.eep)", "Dezimaldatei (*.dez)",
        "Speicherabbild (*.img *.rom)", "Intel-HEX (*.ihx *.ihex)",
        "S-Record (*.srec *.s19 *.s28 *.s37)"}},
      {"Bin",
       {"Textdatei (*.txt)", "EEPromdatei (*.eep)", "Binärdatei (*.bin)",
        "Speicherabbild (*.img *.rom)", "Intel-HEX (*.ihx *.ihex)",
        "S-Record (*.srec *.s19 *.s28 *.s37)"}},
      {"ASCII",
       {"Textdatei (*.txt)", "Speicherabbild (*.img *.rom)", "Intel-HEX (*.ihx *.ihex)",
        "S-Record (*.srec *.s19 *.s28 *.s37)"}},
      // Another value keeps the list of the dialog's last use.
      {"dez",
       {"Textdatei (*.txt)", "Speicherabbild (*.img *.rom)", "Intel-HEX (*.ihx *.ihex)",
        "S-Record (*.srec *.s19 *.s28 *.s37)"}},
  };
  QTest::keyClicks(editor_, ".FORMAT=HEX");
  for (const auto& [format, erwartet] : faelle) {
    modul_.Datenformat = format;
    QStringList filter;
    QString titel, name;
    answer_dialog(QString(), [&](QFileDialog* d) {
      filter = d->nameFilters();
      titel = d->windowTitle();
      name = d->findChild<QLineEdit*>("fileNameEdit")->text();
    });
    Klick("Command_Speichern");
    EXPECT_EQ(filter, erwartet) << format;
    EXPECT_EQ(titel, "EEProm Daten speichern unter");
    EXPECT_EQ(name, "");
  }
}

// A name without an extension gets ".txt"; the dialog asks before it overwrites that file.
TEST_F(Hauptfenster, SaveAddsTxtAndAsksBeforeOverwriting) {
  QTest::keyClicks(editor_, "neu");
  Schreiben(dir_ / "da.txt", "alt");
  QString frage;
  answer_dialog(Pfad("da"));
  // The dialog's own question; No leaves the file and the dialog stays open: cancel it.
  QTimer::singleShot(50, Testkontext(), [&] {
    Antworten(
        [&](QWidget* w) {
          auto* box = qobject_cast<QMessageBox*>(w);
          if (!box) return Wegraeumen(w, "a message box");
          frage = box->text();
          box->button(QMessageBox::No)->click();
          // The dialog, once the box is gone: on a loaded machine that takes more than a turn.
          answer_dialog(QString());
        },
        200, &QMessageBox::staticMetaObject);
  });
  Klick("Command_Speichern");
  EXPECT_FALSE(frage.isEmpty());
  EXPECT_EQ(Datei(dir_ / "da.txt"), "alt");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "da"));
  EXPECT_TRUE(fenster_->Daten_Geaendert());

  answer_dialog(Pfad("ohne"));
  Klick("Command_Speichern");
  EXPECT_EQ(Datei(dir_ / "ohne.txt"), "neu");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ohne"));
}

TEST_F(Hauptfenster, UnreadableFileLeavesTheEditorAlone) {
  QTest::keyClicks(editor_, "bleibt");
  QString text;
  answer_box(nullptr, QMessageBox::No);
  QTimer::singleShot(50, Testkontext(), [&] {
    // Reading /proc/self/mem from its start fails (nothing is mapped there).
    answer_dialog("/proc/self/mem");
    QTimer::singleShot(50, Testkontext(), [&] { answer_box(&text, QMessageBox::Ok); });
  });
  Klick("Command_Öffnen");
  EXPECT_EQ(text, Q(meldung::kDateiNichtGelesen) + "\n/proc/self/mem: Ein-/Ausgabefehler");
  EXPECT_EQ(editor_->toPlainText(), "bleibt");
  EXPECT_TRUE(fenster_->Daten_Geaendert());
}

TEST_F(Hauptfenster, UnwritableFileGivesTheMessageAndKeepsTheFlag) {
  QTest::keyClicks(editor_, "text");
  QString text;
  answer_dialog(Pfad("fehlt/datei.txt"));
  QTimer::singleShot(50, Testkontext(), [&] { answer_box(&text, QMessageBox::Ok); });
  Klick("Command_Speichern");
  EXPECT_EQ(text, Q(meldung::kDateiNichtGeschrieben) + "\n" + Pfad("fehlt/datei.txt") +
                      ": Verzeichnis nicht vorhanden");
  EXPECT_TRUE(fenster_->Daten_Geaendert());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "fehlt"));
}

// A file without end (or just too large) is refused with the reason, not read until the
// memory is gone.
TEST_F(Hauptfenster, OpenReadsNoTextLargerThanTheLimit) {
  if (!geraet_anlegen(dir_ / "zero", kZero)) GTEST_SKIP() << "mknod needs root";
  QTest::keyClicks(editor_, "bleibt");
  QString text;
  answer_box(nullptr, QMessageBox::No);
  QTimer::singleShot(50, Testkontext(), [&] {
    answer_dialog(Pfad("zero"));
    QTimer::singleShot(50, Testkontext(), [&] { answer_box(&text, QMessageBox::Ok); });
  });
  Klick("Command_Öffnen");
  EXPECT_EQ(text, Q(meldung::kDateiNichtGelesen) + "\n" + Pfad("zero") +
                      ": größer als 64 MiB, der Grenze für Texte");
  EXPECT_EQ(editor_->toPlainText(), "bleibt");
}

// Save onto a device writes to it and leaves the device in place.
TEST_F(Hauptfenster, SaveOntoADeviceKeepsTheDevice) {
  if (!geraet_anlegen(dir_ / "null.txt", kNull)) GTEST_SKIP() << "mknod needs root";
  QTest::keyClicks(editor_, "text");
  answer_dialog(Pfad("null.txt"));
  QTimer::singleShot(50, Testkontext(), [&] {
    // The dialog asks before overwriting an existing name.
    answer_box(nullptr, QMessageBox::Yes);
  });
  Klick("Command_Speichern");
  EXPECT_TRUE(ist_geraet(dir_ / "null.txt", kNull));
  EXPECT_FALSE(fenster_->Daten_Geaendert());
}

// A file dropped on the editor opens as Open opens it: a HEX file as the listing of its bytes,
// after the question about unsaved text.
TEST_F(Hauptfenster, DroppingAHexFileOnTheEditorOpensIt) {
  Schreiben(dir_ / "t.hex", ":0200100041426B\r\n:0100FF0043BD\r\n:00000001FF\r\n");
  QTest::keyClicks(editor_, "ungespeichert");
  QString frage;
  answer_box(&frage, QMessageBox::No);
  QMimeData daten;
  daten.setUrls({QUrl::fromLocalFile(Pfad("t.hex"))});
  const QPoint mitte = editor_->viewport()->rect().center();
  QDragEnterEvent hinein(mitte, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor_->viewport(), &hinein);
  EXPECT_TRUE(hinein.isAccepted());
  QDropEvent fallen(QPointF(mitte), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor_->viewport(), &fallen);
  EXPECT_EQ(frage, Q(meldung::kNichtGespeichert) + "\n" + Q(meldung::kJetztSpeichern));
  std::vector<uint8_t> bild(256, 0);
  bild[0x10] = 0x41;
  bild[0x11] = 0x42;
  bild[0xFF] = 0x43;
  EXPECT_EQ(editor_->toPlainText(), Listing(bild));
  EXPECT_FALSE(fenster_->Daten_Geaendert());
  EXPECT_EQ(Kind<QLabel>("Label_Fortschritt")->text(), "Intel-HEX: 3 von 256 Adressen gefüllt");
}

}  // namespace
}  // namespace zub::test
