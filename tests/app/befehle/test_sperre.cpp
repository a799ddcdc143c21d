// SPDX-License-Identifier: GPL-3.0-or-later
// While Read or Burn runs, no second command starts; closing the window stops the command and
// then shuts the program down as usual.
#include <QTextBlock>

#include "app/info_fenster.h"
#include "common/meldungen.h"
#include "tests/app/befehle/befehl_test.h"

namespace zub::test {
namespace {

namespace m = meldung;

const char* const kGesperrt[] = {"Command_Lesen", "Command_Brennen", "Command_Öffnen",
                                 "Command_Speichern"};
const char* const kFrei[] = {"Command_Optionen", "Command_Hilfe", "Command_Info"};

class Sperre : public Befehlstest {
 protected:
  // Inside the command's first turn of the event loop: which buttons are usable, and every
  // toolbar button clicked.
  void click_everything_meanwhile() {
    QTimer::singleShot(0, [this] {
      waehrenddessen_ = true;
      for (const char* k : kGesperrt) {
        EXPECT_FALSE(Knopf(k)->isEnabled()) << k;
        Klicken(k);
      }
      for (const char* k : kFrei)
        EXPECT_TRUE(Knopf(k)->isEnabled()) << k;
      Klicken("Command_Info");
    });
  }
  void all_buttons_enabled() {
    for (const char* k : kGesperrt)
      EXPECT_TRUE(Knopf(k)->isEnabled()) << k;
    for (const char* k : kFrei)
      EXPECT_TRUE(Knopf(k)->isEnabled()) << k;
  }
  bool waehrenddessen_ = false;
};

TEST_F(Sperre, WaehrendDesLesensStartetNichtsAnderes) {
  Starten(Abbild(256, 0x22));
  click_everything_meanwhile();

  Klicken("Command_Lesen");

  EXPECT_TRUE(waehrenddessen_);
  EXPECT_EQ(bytes_from_chip(), 256);     // one Read, no second one
  EXPECT_EQ(Chip(), Abbild(256, 0x22));  // no Burn
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();  // no Open, Save
  EXPECT_EQ(Editor()->document()->findBlockByNumber(2).text(), "0000:034");
  EXPECT_NE(fenster_->info_fenster(), nullptr);  // info stays usable
  all_buttons_enabled();
}

TEST_F(Sperre, WaehrendDesBrennensStartetNichtsAnderes) {
  Starten(Abbild(256, 0x22));
  Text(".Format=Hex\n0000:01\n0001:02");
  click_everything_meanwhile();

  Klicken("Command_Brennen");

  EXPECT_TRUE(waehrenddessen_);
  EXPECT_EQ(Chip(), Abbild(256, 0, {{0, 1}, {1, 2}}));
  // The type check's look at the first 32 bytes, the backup, the check after the burn, and no
  // Read.
  EXPECT_EQ(bytes_from_chip(), 32 + 256 + 256);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
  EXPECT_EQ(Editor()->toPlainText(), ".Format=Hex\n0000:01\n0001:02");
  EXPECT_NE(fenster_->info_fenster(), nullptr);
  all_buttons_enabled();
}

TEST_F(Sperre, SchliessenWaehrendDesLesens) {
  Starten(Abbild(256, 0x22));
  Text("alt");
  fenster_->set_data_changed(false);
  std::filesystem::remove(dir_ / "ZUB.ini");  // written again at exit
  const ParallelPortState& zustand = fenster_->hardware().parallel_port()->state();
  const uint8_t daten_start = zustand.Port_Daten_Start;
  const uint8_t status_start = zustand.Port_Status_Start;
  Box box;
  bool offen_nach_erstem_schliessen = false;
  QTimer::singleShot(0, [&] {
    fenster_->close();
    offen_nach_erstem_schliessen = fenster_->isVisible();
  });

  Klicken("Command_Lesen");

  EXPECT_TRUE(offen_nach_erstem_schliessen);  // the close waited for the command
  EXPECT_FALSE(fenster_->isVisible());
  EXPECT_EQ(bytes_from_chip(), 0);  // stopped at its next byte, the first
  EXPECT_EQ(Editor()->toPlainText(), "alt");
  // The shutdown ran once: the port bytes back, the settings, the scratch files. The Read stopped
  // before it changed the editor, so there is nothing to ask about.
  EXPECT_EQ(box.gezeigt, 0);
  ASSERT_GE(schreibzugriffe_.size(), 2u);
  const std::vector<Schreibzugriff> zuletzt(schreibzugriffe_.end() - 2, schreibzugriffe_.end());
  EXPECT_EQ(zuletzt, (std::vector<Schreibzugriff>{{888, daten_start}, {889, status_start}}));
  EXPECT_TRUE(Vorhanden("ZUB.ini"));
  EXPECT_FALSE(Vorhanden("ZUB.tmp"));
  EXPECT_FALSE(Vorhanden("zubf.tmp"));
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// Closed while the chip is being written: the bytes before stay, no later byte is written.
TEST_F(Sperre, SchliessenWaehrendDesBrennens) {
  Starten(Abbild(256, 0xFF));
  std::string text = ".Format=Hex";
  for (int a = 0; a < 256; ++a)
    text += "\n" + QString::number(a, 16).toStdString() + ":01";
  Text(QString::fromStdString(text));
  fenster_->set_data_changed(false);
  std::filesystem::remove(dir_ / "ZUB.ini");
  int geschlossen_bei = -1;
  QTimer beobachter;
  beobachter.setInterval(0);
  QObject::connect(&beobachter, &QTimer::timeout, [&] {
    if (geschlossen_bei < 0 && Label()->text() == U(m::kSchreiben) && Balken()->width() > 100) {
      geschlossen_bei = Balken()->width();
      fenster_->close();
    }
  });
  beobachter.start();

  Klicken("Command_Brennen");

  ASSERT_GT(geschlossen_bei, 0);
  EXPECT_FALSE(fenster_->isVisible());
  const std::vector<uint8_t> chip = Chip();
  const auto geschrieben = std::count(chip.begin(), chip.end(), 1);
  EXPECT_GT(geschrieben, 90);
  EXPECT_LT(geschrieben, 256);
  EXPECT_EQ(chip, Abbild(256, 0xFF, [&] {
              std::map<int, uint8_t> w;
              for (int a = 0; a < geschrieben; ++a)
                w[a] = 1;
              return w;
            }()));
  EXPECT_TRUE(Vorhanden("ZUB.ini"));
  EXPECT_FALSE(Vorhanden("zubf.tmp"));
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();  // no prompt
}

// Closed while the text is converted: nothing is burnt, the program ends.
TEST_F(Sperre, SchliessenWaehrendDesWandelns) {
  Starten(Abbild(256, 0xFF));
  Text(".Format=Hex\n0000:01\n0001:02");
  fenster_->set_data_changed(false);
  QString titel;
  QTimer::singleShot(0, [&] {
    titel = Label()->text();
    fenster_->close();
  });

  Klicken("Command_Brennen");

  EXPECT_EQ(titel, U(m::kQuellcodeWandeln));
  EXPECT_FALSE(fenster_->isVisible());
  EXPECT_EQ(Chip(), Abbild(256, 0xFF));
  EXPECT_FALSE(Vorhanden("zubf.tmp"));
}

}  // namespace
}  // namespace zub::test

namespace zub::test {
namespace {

// The options stay usable during a command; a chip type chosen meanwhile takes effect at the
// next command, so the listing and the burn match the chip walked.
TEST_F(Sperre, TypWechselWaehrendDesLesens) {
  Starten(Abbild(256, 0x22));
  QTimer::singleShot(0, [this] {
    modul_.IC_Typ = "24C16";
    modul_.Datenformat = "Hex";
  });

  Klicken("Command_Lesen");

  EXPECT_EQ(bytes_from_chip(), 256);
  const QStringList zeilen = Editor()->toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(zeilen.size(), 259);
  EXPECT_EQ(zeilen[0], ".Format=Hex");  // the notation of the moment the listing is written
  EXPECT_EQ(zeilen[257], "00FF:22");
}

TEST_F(Sperre, TypWechselWaehrendDesWandelns) {
  Starten(Abbild(256, 0xFF));
  Text(".Format=Hex\n0000:01\n00FF:02");
  QTimer::singleShot(0, [this] { modul_.IC_Typ = "24C16"; });
  Beobachter beobachter(Label(), Balken());

  Klicken("Command_Brennen");

  EXPECT_EQ(Chip(), Abbild(256, 0, {{0, 1}, {255, 2}}));
  const auto geschrieben =
      std::count_if(beobachter.bilder.begin(), beobachter.bilder.end(),
                    [](const Momentaufnahme& b) { return b.label == U(meldung::kSchreiben); });
  EXPECT_EQ(geschrieben, 256);
  EXPECT_EQ(sim_->violation_count(), 0u);
}

}  // namespace
}  // namespace zub::test
