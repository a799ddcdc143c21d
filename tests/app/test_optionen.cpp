// SPDX-License-Identifier: GPL-3.0-or-later
// The options window: load handler, click handlers, the address box and closing.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "app/option_fenster.h"
#include "app/steuerelemente.h"
#include "chips/ic_typen.h"
#include "tests/app/hilfen.h"

namespace zub::test {
namespace {

// Oeffnen writes the given lines as ZUB.ini and keeps the same text in ini_ for later comparison.
// It then starts the main window and clicks Command_Optionen. The returned pointer may be null,
// since EXPECT_NE only records the failure and lets the caller go on.
class Optionen : public Fenstertest {
 protected:
  app::Option_Fenster* Oeffnen(std::vector<std::string> ini = kStandardIni) {
    Schreiben(dir_ / "ZUB.ini", Ini(ini));
    ini_ = Ini(ini);
    Starten();
    QTest::mouseClick(Kind<QToolButton>("Command_Optionen"), Qt::LeftButton);
    app::Option_Fenster* o = fenster_->option_fenster();
    EXPECT_NE(o, nullptr);
    return o;
  }
  // Copies kStandardIni and replaces one line. Index 0 holds the Port line, 1 and 2 device code
  // bits 7 and 6, 5 the IC type and 8 the data format.
  static std::vector<std::string> Mit(int zeile, const std::string& text) {
    auto z = kStandardIni;
    z[zeile] = text;
    return z;
  }
  std::string ini_;
};

TEST_F(Optionen, WindowAndControls) {
  auto* o = Oeffnen();
  EXPECT_EQ(o->windowTitle(), "ZUB Optionen");
  // Grown for the larger types, the frame "Brenner" and the row of "Schließen"; the width is as
  // ever.
  EXPECT_EQ(o->size(), QSize(457, 462));
  EXPECT_EQ(o->close_button->text(), "Schließen");
  // right() counts the last pixel column, so 448 leaves columns 449 to 456 free at the edge of the
  // 457-pixel window.
  EXPECT_EQ(o->close_button->geometry().right(), 457 - 9);
  EXPECT_GT(o->close_button->y(), o->findChild<QWidget*>("programmer_frame")->geometry().bottom());
  EXPECT_EQ(o->Option_24C02->text(), "24C02       256 Byte");
  EXPECT_EQ(o->Option_24C02->pos(), QPoint(16, 40));
  EXPECT_EQ(o->Option_LPT1->text(), "LPT1            Dez.888");
  // The box takes at most three characters, enough for a decimal port address such as 956.
  EXPECT_EQ(o->Text_Andere_Adresse->maxLength(), 3);
  EXPECT_EQ(o->Text_Andere_Adresse->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  // Every type of the chip table can be chosen.
  for (QRadioButton* k : {o->Option_24C01, o->Option_24C32, o->Options_24C64, o->Option_24C512,
                          o->Option_24C128, o->Option_24C256, o->Option_24C1024, o->Option_24M02})
    EXPECT_TRUE(k->isEnabled()) << k->objectName().toStdString();
  // Showing it again only brings it to the front.
  QTest::mouseClick(Kind<QToolButton>("Command_Optionen"), Qt::LeftButton);
  EXPECT_EQ(fenster_->option_fenster(), o);
}

// Every row of the chip table has its button, captioned with the row's name and size, and a click
// on it makes that type the one ZUB.ini keeps.
TEST_F(Optionen, EveryChipTypeHasItsButton) {
  auto* o = Oeffnen();
  for (const IcTyp& typ : kIcTypen) {
    const std::string name(typ.name);
    QRadioButton* knopf = o->type_button(name);
    ASSERT_NE(knopf, nullptr) << name;
    // simplified() collapses the caption's runs of spaces, so "24C02       256 Byte" compares as
    // "24C02 256 Byte".
    const QString titel = knopf->text().simplified();
    EXPECT_EQ(titel, QString::fromStdString(name + " " + std::to_string(typ.bytes) + " Byte"));
    // The click lands four pixels from the left at half height, a point inside each button
    // whatever the width of its caption.
    QTest::mouseClick(knopf, Qt::LeftButton, {}, QPoint(4, knopf->height() / 2));
    EXPECT_TRUE(knopf->isChecked()) << name;
  }
}

TEST_F(Optionen, LoadHandlerShowsTheSettings) {
  struct Fall {
    int zeile;
    std::string text;
    std::function<void(app::Option_Fenster*)> pruefen;
  };
  // Each case replaces one ZUB.ini line and checks what the freshly opened window shows.
  const Fall faelle[] = {
      {0, "Port = 956",
       [](app::Option_Fenster* o) {
         EXPECT_TRUE(o->Option_Andere->isChecked());
         EXPECT_FALSE(o->Text_Andere_Adresse->isHidden());
         EXPECT_EQ(o->Text_Andere_Adresse->text(), "956");
       }},
      {0, "Port = 888",
       [](app::Option_Fenster* o) {
         EXPECT_TRUE(o->Option_LPT1->isChecked());
         EXPECT_TRUE(o->Text_Andere_Adresse->isHidden());
         EXPECT_EQ(o->Text_Andere_Adresse->text(), "");
       }},
      {0, "Port = 632", [](app::Option_Fenster* o) { EXPECT_TRUE(o->Option_LPT2->isChecked()); }},
      // 0 empties the box at once; "Andere" stays selected with an empty box.
      {0, "Port = 0",
       [](app::Option_Fenster* o) {
         EXPECT_TRUE(o->Option_Andere->isChecked());
         EXPECT_EQ(o->Text_Andere_Adresse->text(), "");
       }},
      {5, "IC Typ = 24C01",
       [](app::Option_Fenster* o) {
         EXPECT_TRUE(o->Option_24C01->isChecked());
         for (auto* k : {o->Option_24C02, o->Option_24C04, o->Option_24C08, o->Option_24C16})
           EXPECT_FALSE(k->isChecked());
         // With a known type, the label that reports an unknown one stays hidden.
         EXPECT_TRUE(o->unknown_type_label->isHidden());
       }},
      // A type written by hand in small letters or with blanks after it is that type.
      {5, "IC Typ = 24c16  ",
       [](app::Option_Fenster* o) {
         EXPECT_TRUE(o->Option_24C16->isChecked());
         EXPECT_TRUE(o->unknown_type_label->isHidden());
       }},
      // A type no button stands for selects none, and the frame says which type ZUB.ini names.
      {5, "IC Typ = 24c1x",
       [](app::Option_Fenster* o) {
         for (auto* k :
              {o->Option_24C01, o->Option_24C02, o->Option_24C04, o->Option_24C08, o->Option_24C16})
           EXPECT_FALSE(k->isChecked());
         EXPECT_FALSE(o->unknown_type_label->isHidden());
         // The name is shown in capitals, the same uppercasing that lets "24c16" select the 24C16
         // button.
         EXPECT_EQ(o->unknown_type_label->text(),
                   "ZUB.ini nennt einen unbekannten IC Typ: \"24C1X\"");
       }},
      {5, "IC Typ = 24C08",
       [](app::Option_Fenster* o) { EXPECT_TRUE(o->Option_24C08->isChecked()); }},
      {8, "Datenformat = ASCII",
       [](app::Option_Fenster* o) { EXPECT_TRUE(o->Option_ASCII->isChecked()); }},
      {8, "Datenformat = Hex",
       [](app::Option_Fenster* o) { EXPECT_TRUE(o->Option_Hexadezimal->isChecked()); }},
      {8, "Datenformat = hex",
       [](app::Option_Fenster* o) {
         // The data format is matched with its case, unlike the IC type: "hex" selects no format
         // button at all.
         for (auto* k :
              {o->Option_Dezimal, o->Option_Hexadezimal, o->Option_Binär, o->Option_ASCII})
           EXPECT_FALSE(k->isChecked());
       }},
      {2, "Device Code Bit6 = 1",
       [](app::Option_Fenster* o) { EXPECT_EQ(o->Label_DevCode6->text(), "1"); }},
      {1, "Device Code Bit7 = 5",
       [](app::Option_Fenster* o) { EXPECT_EQ(o->Label_DevCode7->text(), "1"); }},
  };
  // Each case opens its own main window and resets it afterwards, so no setting carries over to
  // the next case; SCOPED_TRACE names the ini line in any failure.
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.text);
    auto* o = Oeffnen(Mit(f.zeile, f.text));
    f.pruefen(o);
    fenster_.reset();
  }
}

TEST_F(Optionen, ClickHandlersChangeTheModuleAtOnce) {
  auto* o = Oeffnen();
  QTest::mouseClick(o->Option_24C16, Qt::LeftButton);
  // Each click is written to modul_ at once, without closing the window.
  EXPECT_EQ(modul_.IC_Typ, "24C16");
  o->Option_24C04->click();
  EXPECT_EQ(modul_.IC_Typ, "24C04");
  o->Option_Binär->click();
  EXPECT_EQ(modul_.Datenformat, "Bin");
  o->Option_ASCII->click();
  EXPECT_EQ(modul_.Datenformat, "ASCII");
  o->Option_LPT2->click();
  EXPECT_EQ(modul_.Port_Adresse, 632);
  o->Option_24C01->click();
  EXPECT_EQ(modul_.IC_Typ, "24C01");
  // Two clicks on a device code box give back the first caption and bit.
  QTest::mouseClick(o->Label_DevCode6, Qt::LeftButton);
  EXPECT_EQ(o->Label_DevCode6->text(), "1");
  EXPECT_EQ(modul_.Device_Code_Bit6, 1);
  QTest::mouseClick(o->Label_DevCode6, Qt::LeftButton);
  EXPECT_EQ(o->Label_DevCode6->text(), "0");
  EXPECT_EQ(modul_.Device_Code_Bit6, 0);
  QTest::mouseClick(o->Label_DevCode7, Qt::LeftButton);
  EXPECT_EQ(modul_.Device_Code_Bit7, 0);
}

// The three larger types: a click selects the type, closing stores it in ZUB.ini, and the
// settings select the button again when the window opens.
TEST_F(Optionen, TheLargerTypesAreSelectedAndStored) {
  // Pointers to members let one loop click each button through o->*knopf; 24C01 sits among the
  // larger types and is handled the same way.
  const std::pair<const char*, QRadioButton * app::Option_Fenster::*> faelle[] = {
      {"24C32", &app::Option_Fenster::Option_24C32},
      {"24C64", &app::Option_Fenster::Options_24C64},
      {"24C512", &app::Option_Fenster::Option_24C512},
      {"24C01", &app::Option_Fenster::Option_24C01},
      {"24C128", &app::Option_Fenster::Option_24C128},
      {"24C256", &app::Option_Fenster::Option_24C256},
      {"24C1024", &app::Option_Fenster::Option_24C1024},
      {"24M02", &app::Option_Fenster::Option_24M02}};
  for (const auto& [typ, knopf] : faelle) {
    SCOPED_TRACE(typ);
    auto* o = Oeffnen();
    QTest::mouseClick(o->*knopf, Qt::LeftButton);
    EXPECT_TRUE((o->*knopf)->isChecked());
    EXPECT_FALSE(o->Option_24C02->isChecked());
    EXPECT_EQ(modul_.IC_Typ, typ);
    // close() returns true when the window accepts closing. The type line must be framed by CRLF
    // on both sides, so only a complete line naming exactly this type matches.
    EXPECT_TRUE(o->close());
    EXPECT_NE(Datei(dir_ / "ZUB.ini").find(std::string("\r\nIC Typ = ") + typ + "\r\n"),
              std::string::npos);
    fenster_.reset();

    // Reopening with ZUB.ini naming the type checks the way back: the load handler selects the
    // same button.
    auto* wieder = Oeffnen(Mit(5, std::string("IC Typ = ") + typ));
    EXPECT_TRUE((wieder->*knopf)->isChecked());
    fenster_.reset();
  }
}

TEST_F(Optionen, Typing888SelectsLpt1AtTheThirdCharacter) {
  auto* o = Oeffnen(Mit(0, "Port = 956"));
  auto* box = o->Text_Andere_Adresse;
  box->clear();
  QTest::keyClick(box, '8');
  EXPECT_EQ(box->text(), "8");
  QTest::keyClick(box, '8');
  EXPECT_EQ(box->text(), "88");
  EXPECT_EQ(modul_.Port_Adresse, 956);  // typing alone takes nothing
  // The third 8 completes 888, the LPT1 address. The box empties and hides, LPT1 gets selected and
  // the port is stored at once, unlike with the two digits before.
  QTest::keyClick(box, '8');
  EXPECT_EQ(box->text(), "");
  EXPECT_TRUE(box->isHidden());
  EXPECT_TRUE(o->Option_LPT1->isChecked());
  EXPECT_EQ(modul_.Port_Adresse, 888);
}

TEST_F(Optionen, Typing632SelectsLpt2) {
  auto* o = Oeffnen();
  o->Option_Andere->click();
  // 632 is the LPT2 address, so the typed text switches the selection just as 888 does for LPT1.
  QTest::keyClicks(o->Text_Andere_Adresse, "632");
  EXPECT_EQ(o->Text_Andere_Adresse->text(), "");
  EXPECT_TRUE(o->Text_Andere_Adresse->isHidden());
  EXPECT_TRUE(o->Option_LPT2->isChecked());
  EXPECT_EQ(modul_.Port_Adresse, 632);
}

TEST_F(Optionen, TypedTextIsCheckedAsItIsTyped) {
  // Each pair is what is typed and what remains. A leading zero is dropped ("0" leaves nothing,
  // "05" leaves "5"), and a minus sign and letters without a leading digit are refused. Letters or
  // a point after a digit stay.
  const std::pair<const char*, const char*> faelle[] = {
      {"0", ""},   {"05", "5"}, {"12a", "12a"}, {"1.5", "1.5"},
      {"-3", "3"}, {"abc", ""}, {"999", "999"},
  };
  auto* o = Oeffnen();
  o->Option_Andere->click();
  for (const auto& [tippen, bleibt] : faelle) {
    o->Text_Andere_Adresse->clear();
    QTest::keyClicks(o->Text_Andere_Adresse, tippen);
    EXPECT_EQ(o->Text_Andere_Adresse->text(), bleibt) << tippen;
  }
}

TEST_F(Optionen, ClosingTakesTheTypedAddress) {
  // On closing, the text is read as a number: "12a" keeps its leading digits as 12, and "1.5" and
  // "2.5" both become 2, as rounding half to even gives.
  const std::pair<const char*, int> faelle[] = {{"956", 956}, {"12a", 12}, {"1.5", 2}, {"2.5", 2}};
  for (const auto& [tippen, adresse] : faelle) {
    SCOPED_TRACE(tippen);
    auto* o = Oeffnen();
    o->Option_Andere->click();
    QTest::keyClicks(o->Text_Andere_Adresse, tippen);
    EXPECT_EQ(modul_.Port_Adresse, 888);
    EXPECT_TRUE(o->close());
    EXPECT_EQ(modul_.Port_Adresse, adresse);
    const std::string ini = Datei(dir_ / "ZUB.ini");
    // The Port line must be the file's first line, and no beep may sound for a valid address.
    EXPECT_EQ(ini.substr(0, ini.find("\r\n")), "Port = " + std::to_string(adresse));
    EXPECT_EQ(piepser_, 0);
    fenster_.reset();
  }
}

TEST_F(Optionen, ClosingWithAnEmptyAddressIsRefused) {
  auto* o = Oeffnen();
  o->Option_Andere->click();
  // With Andere selected and an empty box, the window cannot be closed: close() returns false, the
  // window stays, one beep sounds and neither modul_ nor ZUB.ini changes.
  EXPECT_FALSE(o->close());
  EXPECT_TRUE(o->isVisible());
  EXPECT_EQ(piepser_, 1);
  EXPECT_EQ(modul_.Port_Adresse, 888);
  EXPECT_EQ(Datei(dir_ / "ZUB.ini"), ini_);  // not written
  // LPT1 again and it closes.
  o->Option_LPT1->click();
  EXPECT_TRUE(o->close());
}

TEST_F(Optionen, Lpt1AfterTypingHidesTheBoxButKeepsItsText) {
  auto* o = Oeffnen();
  o->Option_Andere->click();
  QTest::keyClicks(o->Text_Andere_Adresse, "956");
  o->Option_LPT1->click();
  // LPT1 hides the box but keeps "956". When Andere is selected again, closing takes that kept
  // text as the port.
  EXPECT_TRUE(o->Text_Andere_Adresse->isHidden());
  EXPECT_EQ(o->Text_Andere_Adresse->text(), "956");
  EXPECT_EQ(modul_.Port_Adresse, 888);
  o->Option_Andere->click();
  EXPECT_FALSE(o->Text_Andere_Adresse->isHidden());
  EXPECT_TRUE(o->close());
  EXPECT_EQ(modul_.Port_Adresse, 956);
}

TEST_F(Optionen, ReopenedWindowIsBuiltAfreshFromTheModule) {
  auto* o = Oeffnen();
  o->Option_24C08->click();
  o->Option_Andere->click();
  QTest::keyClicks(o->Text_Andere_Adresse, "700");
  ASSERT_TRUE(o->close());
  // The second click builds a new window after the first has closed. Its selections and box text
  // come from modul_, where the close stored 24C08 and 700.
  QTest::mouseClick(Kind<QToolButton>("Command_Optionen"), Qt::LeftButton);
  auto* neu = fenster_->option_fenster();
  ASSERT_NE(neu, nullptr);
  EXPECT_TRUE(neu->Option_24C08->isChecked());
  EXPECT_TRUE(neu->Option_Andere->isChecked());
  EXPECT_EQ(neu->Text_Andere_Adresse->text(), "700");
}

}  // namespace
}  // namespace zub::test
