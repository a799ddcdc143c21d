// SPDX-License-Identifier: GPL-3.0-or-later
// Startup and shutdown of the window: settings, the two port bytes, scratch files, one instance.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>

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

// A directory of its own under the temp directory, gone at the end.
struct Verzeichnis {
  explicit Verzeichnis(const std::string& name)
      : pfad(std::filesystem::temp_directory_path() /
             ("zub-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(pfad);
    std::filesystem::create_directories(pfad);
  }
  ~Verzeichnis() { std::filesystem::remove_all(pfad); }
  std::filesystem::path pfad;
};

// Where Qt puts the socket of a name without a directory.
std::string socket_pfad(const std::filesystem::path& dir) {
  return (QDir::tempPath() + '/' + app::Einzelinstanz::server_name(dir)).toStdString();
}

// The real program twice: the second start ends at once, without a window, and touches nothing;
// the first comes to the front and still listens for later starts afterwards.
TEST(Einzelinstanz, SecondProgramStartEndsSilently) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("zub-zweimal-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto programm = dir / "zub";
  std::filesystem::copy_file(ZUB_PROGRAMM, programm);
  // Settings, so that no options window opens (and raises itself) at the first start.
  const std::string ini = Ini(kStandardIni);
  Schreiben(dir / "ZUB.ini", ini);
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
  // And until its window listens under the directory's name (it does once the window shows).
  const auto hoert = [&] {
    QLocalSocket probe;
    probe.connectToServer(app::Einzelinstanz::server_name(dir));
    return probe.waitForConnected(1000);
  };
  bool hoert_zu = false;
  for (int i = 0; i < 500 && !hoert_zu; ++i) {
    hoert_zu = hoert();
    if (!hoert_zu) QTest::qWait(20);
  }
  ASSERT_TRUE(hoert_zu);

  QProcess zweiter;
  zweiter.setProcessEnvironment(env);
  zweiter.start(prog, args);
  ASSERT_TRUE(zweiter.waitForFinished(20000));
  EXPECT_EQ(zweiter.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(zweiter.exitCode(), 0);
  EXPECT_EQ(zweiter.readAllStandardOutput(), "");
  EXPECT_EQ(zweiter.readAllStandardError(), "");
  EXPECT_EQ(erster.state(), QProcess::Running);
  // The first window came forward: raising is the one thing the offscreen platform reports,
  // and nothing else raised a window in that run.
  QByteArray erster_fehler;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    erster_fehler += erster.readAllStandardError();
    return erster_fehler.contains("This plugin does not support raise()");
  }));
  EXPECT_TRUE(hoert());  // the second start left the first one's socket alone
  erster.kill();
  erster.waitForFinished();
  std::filesystem::remove(socket_pfad(dir));  // what the killed run could not remove
  EXPECT_EQ(Datei(dir / "ZUB.ini"), ini);     // neither run wrote settings
  std::filesystem::remove_all(dir);
}

// Lets the listening side read what the asking side wrote; nothing that follows can call raise
// again without a new message.
void nachlaufen() {
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
}

TEST(Einzelinstanz, LaterStartRaisesTheWindowOfItsOwnDirectoryOnce) {
  Verzeichnis eins("vorne-eins"), zwei("vorne-zwei"), leer("vorne-leer");
  int eins_gerufen = 0, zwei_gerufen = 0;
  auto sperre_eins = app::Einzelinstanz::sperren(eins.pfad);
  auto sperre_zwei = app::Einzelinstanz::sperren(zwei.pfad);
  ASSERT_NE(sperre_eins, nullptr);
  ASSERT_NE(sperre_zwei, nullptr);
  ASSERT_TRUE(sperre_eins->listen_for_raise([&] { ++eins_gerufen; }));
  ASSERT_TRUE(sperre_zwei->listen_for_raise([&] { ++zwei_gerufen; }));
  EXPECT_NE(app::Einzelinstanz::server_name(eins.pfad), app::Einzelinstanz::server_name(zwei.pfad));
  // Only this user may connect.
  EXPECT_EQ(std::filesystem::status(socket_pfad(eins.pfad)).permissions() &
                (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  // Listening changes nothing about the lock.
  EXPECT_EQ(app::Einzelinstanz::sperren(eins.pfad), nullptr);

  EXPECT_TRUE(app::Einzelinstanz::ask_running_to_raise(eins.pfad));
  EXPECT_EQ(eins_gerufen, 0);  // the window answers from its event loop, not inside the call
  ASSERT_TRUE(QTest::qWaitFor([&] { return eins_gerufen > 0; }));
  nachlaufen();
  EXPECT_EQ(eins_gerufen, 1);
  EXPECT_EQ(zwei_gerufen, 0);

  // A directory without a window: nobody answers, nothing is called.
  EXPECT_FALSE(app::Einzelinstanz::ask_running_to_raise(leer.pfad));
  nachlaufen();
  EXPECT_EQ(eins_gerufen, 1);
  EXPECT_EQ(zwei_gerufen, 0);

  // Another spelling of the first directory reaches the same window.
  std::filesystem::create_directory_symlink(eins.pfad, leer.pfad / "verweis");
  EXPECT_EQ(app::Einzelinstanz::server_name(leer.pfad / "verweis" / "."),
            app::Einzelinstanz::server_name(eins.pfad));
  EXPECT_TRUE(app::Einzelinstanz::ask_running_to_raise(leer.pfad / "verweis" / "."));
  ASSERT_TRUE(QTest::qWaitFor([&] { return eins_gerufen > 1; }));
  nachlaufen();
  EXPECT_EQ(eins_gerufen, 2);
  EXPECT_EQ(zwei_gerufen, 0);

  // The socket ends with the lock: a later start finds no window and ends as before.
  sperre_eins.reset();
  EXPECT_FALSE(std::filesystem::exists(socket_pfad(eins.pfad)));
  EXPECT_FALSE(app::Einzelinstanz::ask_running_to_raise(eins.pfad));
}

// Only the one fixed line raises the window; the window hangs up on anything else and still
// answers the next start.
TEST(Einzelinstanz, OtherMessagesRaiseNothing) {
  Verzeichnis dir("fremd");
  int gerufen = 0;
  auto sperre = app::Einzelinstanz::sperren(dir.pfad);
  ASSERT_NE(sperre, nullptr);
  ASSERT_TRUE(sperre->listen_for_raise([&] { ++gerufen; }));
  for (const QByteArray& nachricht :
       {QByteArray("raise now\n"), QByteArray("RAISE\n"), QByteArray("\n"), QByteArray(100, 'r')}) {
    SCOPED_TRACE(nachricht.toStdString());
    QLocalSocket fremder;
    fremder.connectToServer(app::Einzelinstanz::server_name(dir.pfad));
    ASSERT_TRUE(fremder.waitForConnected(1000));
    fremder.write(nachricht);
    ASSERT_TRUE(fremder.waitForBytesWritten(1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fremder.state() == QLocalSocket::UnconnectedState; }));
    nachlaufen();
    EXPECT_EQ(gerufen, 0);
  }
  EXPECT_TRUE(app::Einzelinstanz::ask_running_to_raise(dir.pfad));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gerufen > 0; }));
  nachlaufen();
  EXPECT_EQ(gerufen, 1);
}

// What a crashed run leaves at the socket's place does not stop the next window from listening.
TEST(Einzelinstanz, StaleSocketDoesNotStopTheNextWindow) {
  // A socket that was bound and never removed, as the kernel leaves it after a crash.
  const auto verwaister_socket = [](const std::string& pfad) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    ASSERT_LT(pfad.size(), sizeof adresse.sun_path);
    pfad.copy(adresse.sun_path, pfad.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd);
  };
  const auto datei = [](const std::string& pfad) {
    QFile f(QString::fromStdString(pfad));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  };
  const std::pair<const char*, std::function<void(const std::string&)>> faelle[] = {
      {"socket", verwaister_socket}, {"datei", datei}};
  for (const auto& [name, hinterlassen] : faelle) {
    SCOPED_TRACE(name);
    Verzeichnis dir(std::string("verwaist-") + name);
    const std::string pfad = socket_pfad(dir.pfad);
    std::filesystem::remove(pfad);
    hinterlassen(pfad);
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(pfad)));
    // Nothing answers there: a start now ends quietly, as one did before windows listened.
    EXPECT_FALSE(app::Einzelinstanz::ask_running_to_raise(dir.pfad));

    int gerufen = 0;
    auto sperre = app::Einzelinstanz::sperren(dir.pfad);
    ASSERT_NE(sperre, nullptr);
    ASSERT_TRUE(sperre->listen_for_raise([&] { ++gerufen; }));
    EXPECT_TRUE(app::Einzelinstanz::ask_running_to_raise(dir.pfad));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gerufen > 0; }));
    nachlaufen();
    EXPECT_EQ(gerufen, 1);
  }
}

// Without the lock (its file cannot be made) the window does not listen, and whatever lies at
// the socket's place stays: it could be a live window's.
TEST(Einzelinstanz, WithoutTheLockNothingListensAndNothingIsRemoved) {
  Verzeichnis eltern("ohne-sperre");
  const auto dir = eltern.pfad / "fehlt";  // no such directory: no lock file
  const std::string pfad = socket_pfad(dir);
  {
    QFile f(QString::fromStdString(pfad));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  auto sperre = app::Einzelinstanz::sperren(dir);
  ASSERT_NE(sperre, nullptr);  // the program still starts
  EXPECT_FALSE(sperre->listen_for_raise([] { ADD_FAILURE(); }));
  EXPECT_TRUE(std::filesystem::is_regular_file(pfad));
  std::filesystem::remove(pfad);
}

TEST_F(Start, LaterStartBringsTheMinimisedWindowBack) {
  Starten();
  auto sperre = app::Einzelinstanz::sperren(dir_);
  ASSERT_NE(sperre, nullptr);
  ASSERT_TRUE(sperre->listen_for_raise([this] { fenster_->bring_to_front(); }));
  fenster_->showMinimized();
  ASSERT_TRUE(fenster_->isMinimized());
  EXPECT_TRUE(app::Einzelinstanz::ask_running_to_raise(dir_));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fenster_->isMinimized(); }));
  EXPECT_TRUE(fenster_->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(fenster_.get()));
  fenster_->close();
}

}  // namespace
}  // namespace zub::test
