// SPDX-License-Identifier: GPL-3.0-or-later
// Startup and shutdown of the window: settings, the two port bytes, scratch files, one instance.
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <sys/file.h>

#include "app/einzelinstanz.h"
#include "app/option_fenster.h"
#include "common/meldungen.h"
#include "tests/app/hilfen.h"

namespace zub::test {
namespace {

using Start = Fenstertest;

TEST_F(Start, SettingsFileGoesBackByteForByte) {
  const std::string ini = Ini({"Port = 956", "Device Code Bit7 = 0", "Device Code Bit6 = 1",
                               "Device Code Bit5 = 1", "Device Code Bit4 = 0", "IC Typ = 24C16",
                               "Window Top = 1000", "Window Left = 2345", "Datenformat = ASCII"});
  Schreiben(dir_ / "ZUB.ini", ini);
  Starten();
  EXPECT_EQ(fenster_->option_fenster(), nullptr);  // read: no options window
  EXPECT_EQ(modul_.Port_Adresse, 956);
  EXPECT_EQ(modul_.Device_Code_Bit7, 0);
  EXPECT_EQ(modul_.IC_Typ, "24C16");
  EXPECT_EQ(modul_.Datenformat, "ASCII");
  // The window's outer corner stands where the file says (1/1440 inch, 15 per pixel).
  EXPECT_EQ(fenster_->frameGeometry().topLeft(), QPoint(156, 67));
  fenster_->close();
  EXPECT_EQ(Neun(Datei(dir_ / "ZUB.ini")), ini);
}

TEST_F(Start, MovedWindowWritesItsNewPlace) {
  Schreiben(dir_ / "ZUB.ini", Ini(kStandardIni));
  Starten();
  fenster_->move(100, 40);
  fenster_->close();
  std::vector<std::string> erwartet = kStandardIni;
  erwartet[6] = "Window Top = 600";
  erwartet[7] = "Window Left = 1500";
  EXPECT_EQ(Neun(Datei(dir_ / "ZUB.ini")), Ini(erwartet));
}

// A window off every screen (a monitor unplugged since, a hand-edited file) comes back onto
// the primary screen, and that place is saved at the end, in the file's format.
TEST_F(Start, WindowOffEveryScreenComesOntoThePrimaryScreen) {
  const QRect schirm = QGuiApplication::primaryScreen()->geometry();
  for (const auto& [oben, links] : {std::pair{"Window Top = 1200", "Window Left = 30000"},
                                    std::pair{"Window Top = -3000", "Window Left = 960"},
                                    std::pair{"Window Top = 1200", "Window Left = -15"}}) {
    SCOPED_TRACE(links);
    std::vector<std::string> ini = kStandardIni;
    ini[6] = oben;
    ini[7] = links;
    Schreiben(dir_ / "ZUB.ini", Ini(ini));
    Starten();
    const QRect rahmen = fenster_->frameGeometry();
    EXPECT_TRUE(schirm.contains(rahmen)) << rahmen.x() << "," << rahmen.y();
    fenster_->close();
    ini[6] = "Window Top = " + std::to_string(rahmen.y() * 15);
    ini[7] = "Window Left = " + std::to_string(rahmen.x() * 15);
    EXPECT_EQ(Neun(Datei(dir_ / "ZUB.ini")), Ini(ini));
    fenster_.reset();
  }
}

TEST_F(Start, MissingSettingsFileOpensOptionsWithDefaults) {
  modul_.Port_Adresse = 123;
  modul_.IC_Typ = "24C16";
  Starten();
  app::Option_Fenster* o = fenster_->option_fenster();
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->isVisible());
  EXPECT_EQ(modul_.Port_Adresse, 888);
  EXPECT_EQ(modul_.IC_Typ, "24C02");
  EXPECT_EQ(modul_.Datenformat, "Dez");
  EXPECT_TRUE(o->Option_24C02->isChecked());
  EXPECT_TRUE(o->Option_LPT1->isChecked());
  EXPECT_TRUE(o->Option_Dezimal->isChecked());
  EXPECT_TRUE(o->Text_Andere_Adresse->isHidden());
  EXPECT_EQ(o->Text_Andere_Adresse->text(), "");
  EXPECT_EQ(Kind<QLabel>("Label_DevCode7", o)->text(), "1");
  EXPECT_EQ(Kind<QLabel>("Label_DevCode6", o)->text(), "0");
  EXPECT_EQ(Kind<QLabel>("Label_DevCode5", o)->text(), "1");
  EXPECT_EQ(Kind<QLabel>("Label_DevCode4", o)->text(), "0");
  // The port bytes come from 888 and 889; nothing is written at startup.
  EXPECT_EQ(port_.zugriffe, (std::vector<Zugriff>{{'R', 888, 0xFF}, {'R', 889, 0xFF}}));
  EXPECT_EQ(Datei(dir_ / "ZUB.ini"), "<fehlt>");  // the defaults path writes nothing

  // Closing the options window writes the nine lines.
  o->close();
  const std::string ini = Datei(dir_ / "ZUB.ini");
  EXPECT_EQ(ini.substr(0, ini.find("Window")),
            Ini({"Port = 888", "Device Code Bit7 = 1", "Device Code Bit6 = 0",
                 "Device Code Bit5 = 1", "Device Code Bit4 = 0", "IC Typ = 24C02"}));
  EXPECT_NE(ini.find("\r\nDatenformat = Dez\r\n"), std::string::npos);
}

TEST_F(Start, EightLineFileKeepsThePositionAndTakesTheDefaults) {
  std::vector<std::string> zeilen = {"Port = 632",           "Device Code Bit7 = 0",
                                     "Device Code Bit6 = 0", "Device Code Bit5 = 0",
                                     "Device Code Bit4 = 1", "IC Typ = 24C08",
                                     "Window Top = 300",     "Window Left = 450"};
  Schreiben(dir_ / "ZUB.ini", Ini(zeilen));
  Starten();
  ASSERT_NE(fenster_->option_fenster(), nullptr);
  EXPECT_EQ(modul_.Port_Adresse, 888);
  EXPECT_EQ(modul_.IC_Typ, "24C02");
  EXPECT_EQ(modul_.Device_Code_Bit4, 0);
  EXPECT_EQ(fenster_->frameGeometry().topLeft(), QPoint(30, 20));
}

TEST_F(Start, ExitPutsPortBytesBackThenWritesSettingsThenDeletesScratchFiles) {
  Schreiben(dir_ / "ZUB.ini", Ini(kStandardIni));
  port_.lesewerte = {{888, 0x12}, {889, 0x34}};
  Starten();
  const ParallelPortState& zustand = fenster_->hardware().parallel_port()->state();
  EXPECT_EQ(zustand.Port_Daten_Start, 0x12);
  EXPECT_EQ(zustand.Port_Status_Start, 0x34);
  Schreiben(dir_ / "ZUB.tmp", "x");
  Schreiben(dir_ / "zubf.tmp", "y");
  std::filesystem::remove(dir_ / "ZUB.ini");
  std::vector<bool> ini_beim_schreiben;
  port_.bei_zugriff = [&](const Zugriff& z) {
    if (z.art == 'W') ini_beim_schreiben.push_back(std::filesystem::exists(dir_ / "ZUB.ini"));
  };
  // The user chose LPT2 meanwhile: the bytes of the old port go to the new one.
  modul_.Port_Adresse = 632;
  port_.zugriffe.clear();
  fenster_->close();
  EXPECT_EQ(port_.zugriffe, (std::vector<Zugriff>{{'W', 632, 0x12}, {'W', 633, 0x34}}));
  EXPECT_EQ(ini_beim_schreiben, (std::vector<bool>{false, false}));
  EXPECT_NE(Datei(dir_ / "ZUB.ini").find("Port = 632\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ZUB.tmp"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "zubf.tmp"));
  EXPECT_FALSE(fenster_->isVisible());
}

TEST_F(Start, PortAddressZeroNeverReachesThePort) {
  std::vector<std::string> zeilen = kStandardIni;
  zeilen[0] = "Port = 0";
  Schreiben(dir_ / "ZUB.ini", Ini(zeilen));
  Starten();
  EXPECT_EQ(modul_.Port_Adresse, 0);
  fenster_->close();
  EXPECT_TRUE(port_.zugriffe.empty());
}

TEST_F(Start, ExitTakesNoAddressTypedIntoTheOpenOptionsWindow) {
  Schreiben(dir_ / "ZUB.ini", Ini(kStandardIni));
  Starten();
  QTest::mouseClick(Kind<QWidget>("Command_Optionen"), Qt::LeftButton);
  app::Option_Fenster* o = fenster_->option_fenster();
  ASSERT_NE(o, nullptr);
  o->Option_Andere->click();
  QTest::keyClicks(o->Text_Andere_Adresse, "956");
  fenster_->close();
  EXPECT_EQ(modul_.Port_Adresse, 888);
  EXPECT_NE(Datei(dir_ / "ZUB.ini").find("Port = 888\r\n"), std::string::npos);
  EXPECT_EQ(fenster_->option_fenster(), nullptr);  // gone with the program
}

TEST_F(Start, ClosingAfterTheUserEmptiedTheEditorAsksAndStillEnds) {
  Schreiben(dir_ / "ZUB.ini", Ini(kStandardIni));
  Starten();
  auto* editor = Kind<QPlainTextEdit>("Rohdaten_Box");
  QTest::keyClicks(editor, "a");
  QTest::keyClick(editor, Qt::Key_Backspace);
  ASSERT_TRUE(fenster_->Daten_Geaendert());
  QString frage, meldung;
  answer_box(&frage, QMessageBox::Yes);
  // The Yes runs Save, which finds nothing to save.
  QTimer::singleShot(50, Testkontext(), [&] { answer_box(&meldung, QMessageBox::Ok); });
  fenster_->close();
  EXPECT_EQ(frage, QString::fromUtf8(meldung::kNichtGespeichert.data()) + "\n" +
                       QString::fromUtf8(meldung::kJetztSpeichern.data()));
  EXPECT_EQ(meldung, QString::fromUtf8(meldung::kKeineDatenSpeichern.data()));
  EXPECT_FALSE(fenster_->isVisible());
  EXPECT_EQ(Neun(Datei(dir_ / "ZUB.ini")), Ini(kStandardIni));
}

// The unsaved-changes question at the close offers Abbrechen: it, Escape and the box's close
// button keep the window open with its text, and so does a Save cancelled in its dialog; Ja
// with a file name saves, and the window closes.
TEST_F(Start, CancelKeepsTheWindowAndItsText) {
  Schreiben(dir_ / "ZUB.ini", Ini(kStandardIni));
  Starten();
  QTest::keyClicks(Kind<QPlainTextEdit>("Rohdaten_Box"), "0000:41");
  const std::function<void(QMessageBox*)> wege[] = {
      [](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); },
      [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
      [](QMessageBox* box) { box->close(); },
      [](QMessageBox* box) {
        answer_dialog(QString());
        box->button(QMessageBox::Yes)->click();
      },
  };
  for (std::size_t i = 0; i < std::size(wege); ++i) {
    SCOPED_TRACE(i);
    QString abbrechen;
    Antworten([&, weg = wege[i]](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) return Wegraeumen(w, "a message box");
      abbrechen = box->button(QMessageBox::Cancel)->text();
      weg(box);
    });
    fenster_->close();
    EXPECT_EQ(abbrechen, "Abbrechen");
    EXPECT_TRUE(fenster_->isVisible());
    EXPECT_TRUE(fenster_->Daten_Geaendert());
    EXPECT_EQ(Kind<QPlainTextEdit>("Rohdaten_Box")->toPlainText(), "0000:41");
  }
  Antworten([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return Wegraeumen(w, "a message box");
    answer_dialog(QString::fromStdString((dir_ / "gerettet.txt").string()));
    box->button(QMessageBox::Yes)->click();
  });
  fenster_->close();
  EXPECT_EQ(Datei(dir_ / "gerettet.txt"), "0000:41");
  EXPECT_FALSE(fenster_->isVisible());
}

// Installed under any prefix, the picture is found from the program's own place.
TEST(Bildverzeichnisse, InstalledDataDirectoryFirstThenBesideTheProgram) {
  const std::filesystem::path prefix = "/opt/irgendwo";
  const std::vector<std::filesystem::path> dirs = app::Bildverzeichnisse(prefix / "bin");
  ASSERT_GE(dirs.size(), 2u);
  EXPECT_EQ(dirs[0], prefix / "share" / "zub");
  EXPECT_EQ(dirs[1], prefix / "bin");
}

TEST_F(Start, SettingsThatCannotBeWrittenAreReportedAndTheProgramStillEnds) {
  // A directory in the way of ZUB.ini: it can be neither read nor replaced.
  std::filesystem::create_directories(dir_ / "ZUB.ini");
  Starten();
  app::Option_Fenster* o = fenster_->option_fenster();
  ASSERT_NE(o, nullptr);
  QString beim_schliessen, am_ende;
  answer_box(&beim_schliessen, QMessageBox::Ok);
  EXPECT_TRUE(o->close());
  answer_box(&am_ende, QMessageBox::Ok);
  fenster_->close();
  const QString erwartet = QString::fromUtf8(meldung::kEinstellungenNichtGeschrieben.data());
  EXPECT_EQ(beim_schliessen, erwartet);
  EXPECT_EQ(am_ende, erwartet);
  EXPECT_FALSE(fenster_->isVisible());
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "ZUB.ini"));
}

TEST(Einzelinstanz, SecondLockInTheSameDirectoryFailsUntilTheFirstEnds) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("zub-sperre-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto erste = app::Einzelinstanz::sperren(dir);
  ASSERT_NE(erste, nullptr);
  EXPECT_EQ(app::Einzelinstanz::sperren(dir), nullptr);
  erste.reset();
  EXPECT_NE(app::Einzelinstanz::sperren(dir), nullptr);  // no stale lock after the end
  std::filesystem::remove_all(dir);
}

// The real program twice: the second start ends at once, without a window, and touches nothing.
TEST(Einzelinstanz, SecondProgramStartEndsSilently) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("zub-zweimal-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto programm = dir / "zub";
  std::filesystem::copy_file(ZUB_PROGRAMM, programm);
  const QString prog = QString::fromStdString(programm.string());
  const QStringList args = {"--port", QString::fromStdString("sim:" + (dir / "chip.bin").string())};

  QProcess erster;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  erster.setProcessEnvironment(env);
  erster.start(prog, args);
  ASSERT_TRUE(erster.waitForStarted());
  // Wait until the first holds the lock (it takes it before it opens any window).
  bool gesperrt = false;
  for (int i = 0; i < 500 && !gesperrt; ++i) {
    const int fd = ::open((dir / app::Einzelinstanz::kDateiname).c_str(), O_RDWR);
    if (fd >= 0) {
      gesperrt = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
      ::close(fd);
    }
    if (!gesperrt) QTest::qWait(20);
  }
  ASSERT_TRUE(gesperrt);

  QProcess zweiter;
  zweiter.setProcessEnvironment(env);
  zweiter.start(prog, args);
  ASSERT_TRUE(zweiter.waitForFinished(20000));
  EXPECT_EQ(zweiter.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(zweiter.exitCode(), 0);
  EXPECT_EQ(zweiter.readAllStandardOutput(), "");
  EXPECT_EQ(zweiter.readAllStandardError(), "");
  EXPECT_EQ(erster.state(), QProcess::Running);
  erster.kill();
  erster.waitForFinished();
  EXPECT_FALSE(std::filesystem::exists(dir / "ZUB.ini"));  // neither run wrote settings
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zub::test
