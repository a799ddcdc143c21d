// SPDX-License-Identifier: GPL-3.0-or-later
// The options choose the Brenner: the frame lists the parallel port and the adapters present
// (here the fake CH341A and the fake I2C buses), the choice takes over when the options close and
// stays in the tenth line of ZUB.ini; zub --port in front of the window is for one run only.
#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <fstream>
#include <sstream>

#include "app/option_fenster.h"
#include "app/textdatei.h"
#include "chips/ic_typen.h"
#include "cli/cli.h"
#include "common/crc32.h"
#include "common/sicherung.h"
#include "source/listing.h"
#include "tests/app/befehle/fake_adapter_test.h"
#include "tests/support/zufall.h"

namespace zub::test {
namespace {

using Eintrag = std::pair<std::string, bool>;

constexpr const char* kCh341a = "ch341a:001-005";
constexpr const char* kBus = "i2c:/dev/i2c-7";
constexpr const char* kPcBus = "i2c:/dev/i2c-0";

std::vector<uint8_t> Inhalt() {
  std::vector<uint8_t> v(2048);
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = static_cast<uint8_t>(i * 7 + 3);
  return v;
}

class BrennerFenster : public FakeAdapterTest {
 protected:
  void SetUp() override {
    FakeAdapterTest::SetUp();
    put_chip(Inhalt());
    zugang_.parport_proc = dir_ / "proc";
    make_bus("i2c-0", "SMBus I801 adapter");
    make_bus("i2c-7", "CH341 I2C USB bus");
  }
  void make_bus(const std::string& name, const std::string& adapter) {
    std::filesystem::create_directories(dir_ / "sys" / name);
    std::ofstream(dir_ / "sys" / name / "name") << adapter << "\n";
  }

  // ZUB.ini of the nine lines for a 24C16 in Hex, and the lines given after them.
  void Ini(const std::vector<std::string>& danach) {
    std::string ini =
        "Port = 888\r\nDevice Code Bit7 = 1\r\nDevice Code Bit6 = 0\r\n"
        "Device Code Bit5 = 1\r\nDevice Code Bit4 = 0\r\nIC Typ = 24C16\r\n"
        "Window Top = 1200\r\nWindow Left = 960\r\nDatenformat = Hex\r\n";
    for (const std::string& z : danach)
      ini += z + "\r\n";
    ASSERT_TRUE(datei_atomar_schreiben(dir_ / "ZUB.ini", ini));
  }

  void Oeffnen(std::optional<std::string> vorgabe = std::nullopt) {
    app::Main_Fenster::Umgebung u = Grundumgebung();
    if (vorgabe) u.port_vorgabe = PortSpec::parse(*vorgabe);
    u.zugang = zugang_;
    u.programmer_opener = [this](const std::optional<PortSpec>& port, ZUB_Modul& m) -> Opened {
      geoeffnet_.push_back(port ? port->text : "Parallelport");
      // The parallel port of this machine: nothing answers there.
      if (!port) return Programmer::silent(m, clock_);
      return open_on_fakes(port, m);
    };
    Zeigen(std::move(u));
  }

  app::Option_Fenster* Optionen() {
    Klicken("Command_Optionen");
    app::Option_Fenster* o = fenster_->option_fenster();
    EXPECT_NE(o, nullptr);
    return o;
  }
  // The entries of the list as shown, with whether each can be chosen.
  static std::vector<std::pair<std::string, bool>> Eintraege(app::Option_Fenster* o) {
    std::vector<std::pair<std::string, bool>> e;
    for (int i = 0; i < o->programmer_list->count(); ++i) {
      const QListWidgetItem* item = o->programmer_list->item(i);
      e.emplace_back(item->text().toStdString(), bool(item->flags() & Qt::ItemIsEnabled));
    }
    return e;
  }
  static void Waehlen(app::Option_Fenster* o, int zeile) {
    QListWidget* l = o->programmer_list;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                      l->visualItemRect(l->item(zeile)).center());
  }
  std::vector<std::string> ini_lines() const {
    const std::string ini = Datei(dir_ / "ZUB.ini");
    std::vector<std::string> z;
    for (std::size_t pos = 0; pos < ini.size();) {
      const std::size_t ende = ini.find("\r\n", pos);
      if (ende == std::string::npos) break;
      z.push_back(ini.substr(pos, ende - pos));
      pos = ende + 2;
    }
    return z;
  }
  std::string Datei(const std::filesystem::path& p) const {
    std::string bytes;
    if (!datei_lesen(p, bytes)) return "<fehlt>";
    return bytes;
  }
  QString Listing() const { return app::text_from_file(write_listing(Inhalt(), "24C16", "Hex")); }

  std::vector<std::string> geoeffnet_;
};

TEST_F(BrennerFenster, TheOptionsListTheFakeCh341aAndTheFakeI2cBuses) {
  Ini({"Brenner = parport"});
  Oeffnen();
  app::Option_Fenster* o = Optionen();
  const auto eintraege = Eintraege(o);
  ASSERT_EQ(eintraege.size(), 5u);
  EXPECT_EQ(eintraege[0], Eintrag("Parallelport", true));
  // A PC's own bus is shown, greyed: the memory modules' SPD must not be written by mistake.
  EXPECT_EQ(eintraege[1].first.substr(0, std::string(kPcBus).size() + 2),
            std::string(kPcBus) + "  ");
  EXPECT_NE(eintraege[1].first.find("SMBus I801 adapter"), std::string::npos);
  EXPECT_FALSE(eintraege[1].second);
  EXPECT_EQ(eintraege[2], Eintrag(std::string(kBus) + "  I²C-Bus: CH341 I2C USB bus", true));
  EXPECT_EQ(eintraege[3], Eintrag(std::string(kCh341a) + "  CH341A USB-Programmer", true));
  EXPECT_EQ(eintraege[4],
            Eintrag("sim  simulierter Chip (Abbild ZUB-Chip.bin im Programmverzeichnis)", true));
  EXPECT_EQ(o->programmer_list->currentRow(), 0);
  EXPECT_TRUE(o->findChild<QWidget*>("Frame1_0")->isEnabled());

  // The greyed bus cannot be chosen: a click changes nothing.
  Waehlen(o, 1);
  EXPECT_EQ(modul_.Brenner, "parport");
  // Plugged in later: the list is read afresh when the options open again.
  o->close();
  usb_->geraete_liste.push_back({2, 9, kWchVendor, kCh341aI2c});
  EXPECT_EQ(Eintraege(Optionen()).size(), 6u);
  EXPECT_EQ(geoeffnet_, std::vector<std::string>{"Parallelport"});
}

TEST_F(BrennerFenster, ChoosingTheCh341aTakesItAtOnceAndKeepsIt) {
  Ini({"Brenner = parport"});
  Oeffnen();
  app::Option_Fenster* o = Optionen();
  Waehlen(o, 3);
  // The parallel port's frame no longer counts; the CH341A is opened at the click, and the status
  // line names it while the options are still open.
  EXPECT_FALSE(o->findChild<QWidget*>("Frame1_0")->isEnabled());
  EXPECT_EQ(geoeffnet_, (std::vector<std::string>{"Parallelport", kCh341a}));
  EXPECT_EQ(Kind<QLabel>("status_label")->text(), "24C16 an CH341A 001-005");
  o->close();
  EXPECT_EQ(geoeffnet_, (std::vector<std::string>{"Parallelport", kCh341a}));
  EXPECT_FALSE(fenster_->fehleranzeige().adapter_error_visible());
  ASSERT_TRUE(fenster_->brenner());
  EXPECT_EQ(fenster_->brenner()->text, kCh341a);

  Klicken("Command_Lesen");
  EXPECT_EQ(Editor()->toPlainText(), Listing());
  EXPECT_FALSE(fenster_->fehleranzeige().adapter_error_visible());
  EXPECT_FALSE(usb_->pakete.empty());

  // The tenth line holds it; the nine before it are as ever.
  const auto zeilen = ini_lines();
  ASSERT_GE(zeilen.size(), 10u);
  EXPECT_EQ(zeilen[5], "IC Typ = 24C16");
  EXPECT_EQ(zeilen[8], "Datenformat = Hex");
  EXPECT_EQ(zeilen[9], std::string("Brenner = ") + kCh341a);

  // A new start opens it at once.
  fenster_->fehleranzeige().schliessen();
  fenster_.reset();
  geoeffnet_.clear();
  Oeffnen();
  EXPECT_EQ(geoeffnet_, std::vector<std::string>{kCh341a});
  Text(QString());
  fenster_->set_data_changed(false);
  Klicken("Command_Lesen");
  EXPECT_EQ(Editor()->toPlainText(), Listing());
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

TEST_F(BrennerFenster, AnUnknownBrennerMeansTheParallelPort) {
  const std::vector<std::vector<std::string>> faelle = {{"Brenner = parport"},
                                                        {"Brenner = usb:irgendwas"}};
  for (const auto& danach : faelle) {
    SCOPED_TRACE(danach.empty() ? "nine lines" : danach[0]);
    Ini(danach);
    geoeffnet_.clear();
    Oeffnen();
    EXPECT_EQ(geoeffnet_, std::vector<std::string>{"Parallelport"});
    EXPECT_EQ(fenster_->brenner(), std::nullopt);
    fenster_->close();
    const auto zeilen = ini_lines();
    ASSERT_GE(zeilen.size(), 10u);
    EXPECT_EQ(zeilen[0], "Port = 888");
    EXPECT_EQ(zeilen[9], "Brenner = parport");
    fenster_.reset();
  }
}

// A first start (a ZUB.ini without a Brenner line, or none at all) takes the adapter that is
// there: a CH341A before an I²C bus that is not the PC's own before the parallel port. With none
// the options open and say so.
TEST_F(BrennerFenster, AFirstStartTakesTheAdapterThatIsThere) {
  struct Fall {
    const char* name;
    bool ch341a, bus, parallelport;
    std::string erwartet;  // the Brenner line written back
  };
  const Fall faelle[] = {
      {"everything", true, true, true, kCh341a},
      {"no CH341A", false, true, true, kBus},
      {"the PC's bus and a parallel port", false, false, true, "parport"},
      {"only the PC's bus", false, false, false, ""},
  };
  for (const bool mit_ini : {true, false}) {
    for (const Fall& f : faelle) {
      SCOPED_TRACE(std::string(f.name) + (mit_ini ? ", nine lines" : ", no ZUB.ini"));
      std::filesystem::remove_all(dir_ / "sys" / "i2c-7");
      if (f.bus) make_bus("i2c-7", "CH341 I2C USB bus");
      std::filesystem::remove_all(dir_ / "proc");
      if (f.parallelport) {
        std::filesystem::create_directories(dir_ / "proc" / "parport0");
        std::ofstream(dir_ / "proc" / "parport0" / "base-addr") << "888\t1912\n";
      }
      usb_->geraete_liste.clear();
      if (f.ch341a) usb_->geraete_liste.push_back({1, 5, kWchVendor, kCh341aI2c});
      std::filesystem::remove(dir_ / "ZUB.ini");
      if (mit_ini) Ini({});
      geoeffnet_.clear();
      Oeffnen();

      const bool gefunden = !f.erwartet.empty();
      EXPECT_EQ(geoeffnet_, std::vector<std::string>{f.erwartet == kCh341a || f.erwartet == kBus
                                                         ? f.erwartet
                                                         : std::string("Parallelport")});
      // The options open at a first start without ZUB.ini, and where nothing was found.
      app::Option_Fenster* o = fenster_->option_fenster();
      ASSERT_EQ(o != nullptr, !mit_ini || !gefunden);
      if (o) {
        EXPECT_EQ(o->no_programmer_label->isVisible(), !gefunden);
        EXPECT_EQ(o->no_programmer_label->text(),
                  QString::fromUtf8("Kein Brenner gefunden: CH341A anstecken, i2c-dev laden, oder "
                                    "den simulierten Chip wählen"));
        const QListWidgetItem* gewaehlt = o->programmer_list->currentItem();
        ASSERT_NE(gewaehlt, nullptr);
        EXPECT_EQ(gewaehlt->data(Qt::UserRole).toString().toStdString(),
                  gefunden && f.erwartet != "parport" ? f.erwartet : "");
        o->close();
      }
      fenster_->close();
      EXPECT_EQ(ini_lines().at(9), "Brenner = " + (gefunden ? f.erwartet : "parport"));
      fenster_.reset();
    }
  }
}

// A Brenner chosen in the options answers the very next Erkennen.
TEST_F(BrennerFenster, ErkennenRightAfterAChoiceUsesTheNewBrenner) {
  chip_.emplace(zufall(2048, 99));
  Ini({"Brenner = parport"});
  Oeffnen();
  modul_.IC_Typ = "24C02";
  app::Option_Fenster* o = Optionen();
  Waehlen(o, 3);
  Box erkannt;
  answer_box(erkannt, QMessageBox::Ok);
  o->detect_button->click();
  EXPECT_TRUE(erkannt.text.startsWith("24C16 erkannt und gewählt.\n"))
      << erkannt.text.toStdString();
  EXPECT_FALSE(fenster_->fehleranzeige().adapter_error_visible());
  EXPECT_TRUE(o->Option_24C16->isChecked());
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// The adapter in use under another name than the list's (--port ch341a without its place) is in
// use, not missing, while it answers.
TEST_F(BrennerFenster, TheAdapterInUseIsNeverListedAsMissingWhileItAnswers) {
  Ini({"Brenner = parport"});
  usb_->geraete_liste.clear();
  Oeffnen("ch341a");
  EXPECT_EQ(Eintraege(Optionen()).back(), Eintrag("ch341a  nicht vorhanden", true));
  fenster_->option_fenster()->close();
  // Plugged in: listed by its place, and the text it was given stands for it in use.
  usb_->geraete_liste.push_back({1, 5, kWchVendor, kCh341aI2c});
  const auto eintraege = Eintraege(Optionen());
  EXPECT_EQ(eintraege.back(), Eintrag("ch341a  in Gebrauch", true));
  EXPECT_EQ(fenster_->option_fenster()->programmer_list->currentRow(),
            static_cast<int>(eintraege.size()) - 1);
}

// A newcomer's first hour, on a CH341A holding a 24C256, without --port and without ZUB.ini: the
// options preselect the CH341A; Read shows the chip; Burn with 24C02 chosen asks, and Nein
// leaves every byte; Ja and every other Burn and Erase leave a backup; the second Burn changes
// only the named addresses; zub read without --port afterwards reads the same CH341A.
TEST_F(BrennerFenster, ANewcomerOnACh341aHoldingA24C256) {
  SimOptions im_sockel;
  im_sockel.typ = ic_typ_suchen("24C256");
  const std::vector<uint8_t> inhalt = zufall(32768, 21);
  chip_.emplace(inhalt, std::filesystem::path{}, im_sockel);
  Oeffnen();
  app::Option_Fenster* o = fenster_->option_fenster();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->programmer_list->currentItem()->data(Qt::UserRole).toString().toStdString(),
            kCh341a);
  o->Option_24C256->click();
  o->Option_Hexadezimal->click();
  o->close_button->click();
  EXPECT_EQ(fenster_->option_fenster(), nullptr);

  Klicken("Command_Lesen");
  const QString gelesen = app::text_from_file(write_listing(inhalt, "24C256", "Hex"));
  EXPECT_EQ(Editor()->toPlainText(), gelesen);
  const auto sicherungen = [this] {
    return BackupStore(dir_ / "zustand" / "zub" / "backups").liste().size();
  };

  // 24C02 chosen: asked before anything is written.
  Optionen()->Option_24C02->click();
  fenster_->option_fenster()->close();
  Text(".Format=Hex\n0000:41");
  fenster_->set_data_changed(false);
  Box nein;
  answer_box(nein, QMessageBox::No);
  Klicken("Command_Brennen");
  EXPECT_TRUE(nein.text.endsWith("Trotzdem brennen?")) << nein.text.toStdString();
  EXPECT_EQ(chip_->image(), inhalt);
  EXPECT_EQ(sicherungen(), 0u);
  Box ja;
  answer_box(ja, QMessageBox::Yes);
  Klicken("Command_Brennen");
  EXPECT_EQ(sicherungen(), 1u);

  // Back to 24C256: the listing read at first burns back, then a patch of two addresses.
  Optionen()->Option_24C256->click();
  fenster_->option_fenster()->close();
  Text(gelesen);
  Klicken("Command_Brennen");
  EXPECT_EQ(chip_->image(), inhalt);
  EXPECT_EQ(sicherungen(), 2u);
  Text(".Format=Hex\n1234:00\n7FFF:01");
  fenster_->set_data_changed(false);
  QMetaObject::invokeMethod(fenster_->findChild<QAction*>("burn_named_action"), "trigger");
  std::vector<uint8_t> soll = inhalt;
  soll[0x1234] = 0x00;
  soll[0x7FFF] = 0x01;
  EXPECT_EQ(chip_->image(), soll);
  EXPECT_EQ(sicherungen(), 3u);
  fenster_->set_data_changed(false);
  Box loeschen;
  answer_box(loeschen, QMessageBox::Yes);
  Klicken("erase_button");
  EXPECT_EQ(chip_->image(), std::vector<uint8_t>(32768, 0xFF));
  EXPECT_EQ(sicherungen(), 4u);
  fenster_->set_data_changed(false);
  fenster_->close();
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();

  // The command line takes ZUB.ini's Brenner as it takes its type.
  std::ostringstream out, err;
  cli::Umgebung env{.programm_verzeichnis = dir_, .out = out, .err = err, .zugang = &zugang_};
  EXPECT_EQ(cli::run({"zub", "read"}, env), std::optional<int>(0)) << err.str();
  EXPECT_EQ(out.str(), write_listing(std::vector<uint8_t>(32768, 0xFF), "24C256", "Hex"));
  EXPECT_FALSE(usb_->pakete.empty());
}

TEST_F(BrennerFenster, PortInFrontOfTheWindowIsForThisRunOnly) {
  Ini({"Brenner = parport"});
  Oeffnen(std::string(kBus));
  EXPECT_EQ(geoeffnet_, std::vector<std::string>{kBus});
  Klicken("Command_Lesen");
  EXPECT_EQ(Editor()->toPlainText(), Listing());
  // The options show the bus in use; closing them without a choice changes nothing.
  app::Option_Fenster* o = Optionen();
  EXPECT_EQ(o->programmer_list->currentRow(), 2);
  EXPECT_FALSE(o->findChild<QWidget*>("Frame1_0")->isEnabled());
  o->close();
  EXPECT_EQ(geoeffnet_, std::vector<std::string>{kBus});
  EXPECT_EQ(ini_lines().at(9), "Brenner = parport");
  fenster_->set_data_changed(false);
  fenster_->close();
  EXPECT_EQ(ini_lines().at(9), "Brenner = parport");
}

TEST_F(BrennerFenster, AMissingAdapterShowsFehlerFensterWithTheReason) {
  Ini({"Brenner = parport"});
  Oeffnen();
  app::Option_Fenster* o = Optionen();
  // Unplugged after the options listed it.
  usb_->geraete_liste.clear();
  Waehlen(o, 3);
  ASSERT_TRUE(fenster_->fehleranzeige().adapter_error_visible());
  app::Fehler_Fenster* f = fenster_->fehleranzeige().fehler_fenster();
  EXPECT_EQ(f->Label1->text(), "Brenner nicht gefunden !");
  EXPECT_TRUE(f->reason_label->isVisible());
  EXPECT_TRUE(f->reason_label->text().contains("CH341A")) << f->reason_label->text().toStdString();
  // The reason has a line of its own between the texts and O.K., which moved down for it.
  EXPECT_GT(f->reason_label->y(), f->Label2->geometry().bottom());
  EXPECT_GT(f->Command_OK->y(), f->reason_label->geometry().bottom());
  EXPECT_LE(f->Command_OK->geometry().bottom(), f->height());
  // The choice is kept: plugged in again, the next Read finds it.
  o->close();
  EXPECT_EQ(ini_lines().at(9), std::string("Brenner = ") + kCh341a);
  fenster_->fehleranzeige().schliessen();
  usb_->geraete_liste.push_back({1, 5, kWchVendor, kCh341aI2c});
  Klicken("Command_Lesen");
  EXPECT_EQ(Editor()->toPlainText(), Listing());
}

// "Erkennen" in the frame "IC Typ" reads the chip on the Brenner in use: a sure type is chosen,
// an unsure one leaves the type and names what remains; the evidence is shown, nothing written.
TEST_F(BrennerFenster, ErkennenChoosesASureTypeAndNamesWhatRemains) {
  std::vector<uint8_t> zufall(2048);
  unsigned x = 4711;
  for (auto& b : zufall) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  chip_.emplace(zufall);
  Ini({std::string("Brenner = ") + kCh341a});
  Oeffnen();
  modul_.IC_Typ = "24C02";
  app::Option_Fenster* o = Optionen();
  ASSERT_TRUE(o->Option_24C02->isChecked());
  Box sicher;
  answer_box(sicher, QMessageBox::Ok);
  o->detect_button->click();
  EXPECT_TRUE(sicher.text.startsWith("24C16 erkannt und gewählt.\n")) << sicher.text.toStdString();
  EXPECT_TRUE(sicher.text.contains("24C16, sicher")) << sicher.text.toStdString();
  EXPECT_TRUE(o->Option_24C16->isChecked());
  EXPECT_EQ(modul_.IC_Typ, "24C16");
  EXPECT_EQ(chip_->image(), zufall);

  // A blank chip repeats at every size: reading cannot tell, the type stays.
  chip_.emplace(std::vector<uint8_t>(2048, 0xFF));
  Box unsicher;
  answer_box(unsicher, QMessageBox::Ok);
  o->detect_button->click();
  EXPECT_TRUE(
      unsicher.text.startsWith("Lesend nicht sicher zu erkennen; der IC Typ bleibt 24C16.\n"))
      << unsicher.text.toStdString();
  EXPECT_TRUE(unsicher.text.contains("es bleiben")) << unsicher.text.toStdString();
  EXPECT_EQ(modul_.IC_Typ, "24C16");
  EXPECT_EQ(chip_->image(), std::vector<uint8_t>(2048, 0xFF));
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// zub --port naming the PC's own SMBus in front of the window: Read goes, Burn and Erase write
// nothing and say why, Erase without asking first.
TEST_F(BrennerFenster, BurnAndEraseRefuseABusOfThePcItself) {
  Ini({});
  Oeffnen(kPcBus);
  Klicken("Command_Lesen");
  EXPECT_EQ(Editor()->toPlainText(), Listing());

  const QString grund = QString::fromUtf8(
      "i2c:/dev/i2c-0 (SMBus I801 adapter) ist ein Bus des PCs selbst und trägt die SPD-EEPROMs "
      "der Speichermodule: Schreiben dort kann den PC unbrauchbar machen; das Fenster brennt und "
      "löscht dort nicht !");
  Text(".Format=Hex\n0000:41");
  for (const char* knopf : {"Command_Brennen", "erase_button"}) {
    Box box;
    answer_box(box, QMessageBox::Ok);
    Klicken(knopf);
    EXPECT_EQ(box.gezeigt, 1) << knopf;
    EXPECT_EQ(box.text, grund) << knopf;
    EXPECT_EQ(chip_->image(), Inhalt()) << knopf;
    EXPECT_TRUE(Knopf(knopf)->isEnabled());
  }
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// The Brenner of ZUB.ini as udev names the SMBus's device, /dev/char/89:0: the same bus, and
// Burn refuses it as well.
TEST_F(BrennerFenster, TheBusOfThePcIsKnownByItsDeviceNotItsPath) {
  Ini({"Brenner = i2c:/dev/char/89:0"});
  Oeffnen();
  Text(".Format=Hex\n0000:41");
  Box box;
  answer_box(box, QMessageBox::Ok);
  Klicken("Command_Brennen");
  EXPECT_EQ(box.gezeigt, 1);
  EXPECT_EQ(box.text,
            QString::fromUtf8("i2c:/dev/char/89:0 (SMBus I801 adapter) ist ein Bus des PCs selbst "
                              "und trägt die SPD-EEPROMs der Speichermodule: Schreiben dort kann "
                              "den PC unbrauchbar machen; das Fenster brennt und löscht dort "
                              "nicht !"));
  EXPECT_EQ(chip_->image(), Inhalt());
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// The status line names the type and the Brenner, and after a command what came of it.
TEST_F(BrennerFenster, TheStatusLineSaysWhatTheWindowTalksTo) {
  Ini({std::string("Brenner = ") + kCh341a});
  Oeffnen();
  auto* status = Kind<QLabel>("status_label");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), "24C16 an CH341A 001-005");
  EXPECT_GT(status->y(), Label()->geometry().bottom());
  Klicken("Command_Lesen");
  // The chip's size and CRC-32 (crc32 of the 2048 bytes), and the time in parentheses.
  EXPECT_TRUE(
      QRegularExpression("^24C16 an CH341A 001-005 – 24C16 gelesen: 2.048 Bytes, CRC-32 " +
                         QString::fromStdString(crc_text(crc32(std::string_view(
                             reinterpret_cast<const char*>(Inhalt().data()), Inhalt().size())))) +
                         " \\(\\d\\d:\\d\\d\\)$")
          .match(status->toolTip())
          .hasMatch())
      << status->toolTip().toStdString();
  // At the start size the whole line is shown, on two lines where it needs them.
  EXPECT_EQ(status->text(), status->toolTip());

  // Another type shown when the options close, the parallel port at once; the outcome of the
  // adapter before is gone with it. A failed Read says so.
  app::Option_Fenster* o = Optionen();
  o->Options_24C64->click();
  Waehlen(o, 0);
  EXPECT_EQ(status->toolTip(), "24C64 an Parallelport Dez.888");
  o->close();
  EXPECT_EQ(status->toolTip(), "24C64 an Parallelport Dez.888");
  fenster_->set_data_changed(false);
  fenster_->fehleranzeige().schliessen();
  Klicken("Command_Lesen");
  EXPECT_TRUE(status->toolTip().contains("Brenner nicht gefunden !"))
      << status->toolTip().toStdString();
}

}  // namespace
}  // namespace zub::test
