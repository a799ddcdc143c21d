// SPDX-License-Identifier: GPL-3.0-or-later
// The info and instruction windows, and the two error windows of the programmer.
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "app/fehler_fenster.h"
#include "app/info_fenster.h"
#include "common/meldungen.h"
#include "tests/app/hilfen.h"

namespace zub::test {
namespace {

QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

class Fenster : public Fenstertest {
 protected:
  void SetUp() override {
    Fenstertest::SetUp();
    Schreiben(dir_ / "ZUB.ini", Ini(kStandardIni));
  }
  void Klick(const char* knopf) { QTest::mouseClick(Kind<QToolButton>(knopf), Qt::LeftButton); }
};

TEST_F(Fenster, InfoClosesOnAnyClick) {
  Starten();
  for (const char* ziel :
       {"", "Image1", "Label1", "Label2", "Label3", "Label4", "Label7", "Label8", "Label9"}) {
    SCOPED_TRACE(ziel);
    Klick("Command_Info");
    app::Info_Fenster* info = fenster_->info_fenster();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->windowTitle(), "ZUB Info");
    EXPECT_EQ(info->size(), QSize(375, 132));
    QWidget* w = *ziel ? Kind<QWidget>(ziel, info) : info;
    // The surface: a spot that no label covers.
    const QPoint wo = *ziel ? w->rect().center() : QPoint(info->width() - 3, info->height() - 3);
    QTest::mouseClick(w, Qt::LeftButton, {}, wo);
    EXPECT_FALSE(info->isVisible());
    EXPECT_TRUE(info->isHidden());
    EXPECT_EQ(fenster_->info_fenster(), nullptr) << info;
  }
}

TEST_F(Fenster, InfoTexts) {
  Starten();
  Klick("Command_Info");
  app::Info_Fenster* info = fenster_->info_fenster();
  EXPECT_EQ(info->Label2->text(), "Erfolgreich getestet wurden folgende Typen:");
  EXPECT_EQ(info->Label3->text(), "XL24C04P   von EXEL ®");
  EXPECT_EQ(info->Label9->text(),
            "Alle Typen von 24C01 bis 24M02 sind in den Optionen wählbar, auch an I²C-Bus und "
            "CH341A.");
  EXPECT_EQ(info->Label9->geometry(), QRect(0, 72, 233, 57));
}

TEST_F(Fenster, InstructionsScrollThePicture) {
  Starten();
  Klick("Command_Hilfe");
  app::Instruction_Set* hilfe = fenster_->instruction_set();
  ASSERT_NE(hilfe, nullptr);
  EXPECT_EQ(hilfe->windowTitle(), "ZUB Kurzbeschreibung zur Dateneingabe und Hardware");
  EXPECT_EQ(hilfe->size(), QSize(789, 521));
  EXPECT_EQ(hilfe->palette().color(QPalette::Window), QColor(224, 224, 224));
  EXPECT_FALSE(hilfe->Picture_Box->isHidden());
  EXPECT_FALSE(hilfe->Picture_Box->pixmap().isNull());
  EXPECT_EQ(hilfe->Picture_Box->geometry(), QRect(0, 0, 761, 1083));
  EXPECT_EQ(hilfe->Scroll_Bar->geometry(), QRect(763, 0, 25, 521));
  EXPECT_EQ(hilfe->Wert(), 8500);

  hilfe->Scroll_Bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // arrow down
  EXPECT_EQ(hilfe->Wert(), 8400);
  EXPECT_EQ(hilfe->Picture_Box->y(), -7);                                // -100 units
  hilfe->Scroll_Bar->triggerAction(QAbstractSlider::SliderPageStepAdd);  // track
  EXPECT_EQ(hilfe->Wert(), 8100);
  EXPECT_EQ(hilfe->Picture_Box->y(), -27);                             // -400 units
  hilfe->Scroll_Bar->triggerAction(QAbstractSlider::SliderToMaximum);  // thumb at the bottom
  EXPECT_EQ(hilfe->Wert(), 0);
  EXPECT_EQ(hilfe->Picture_Box->y(), -567);  // -8500 units
  hilfe->Scroll_Bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(hilfe->Picture_Box->y(), 0);

  // Dragging moves nothing until the thumb is let go.
  hilfe->Scroll_Bar->setSliderDown(true);
  hilfe->Scroll_Bar->setSliderPosition(3000);
  EXPECT_EQ(hilfe->Picture_Box->y(), 0);
  hilfe->Scroll_Bar->setSliderDown(false);
  EXPECT_EQ(hilfe->Picture_Box->y(), -200);  // value 5500: -3000 units

  // Closed and opened again, it starts at the top.
  hilfe->Scroll_Bar->triggerAction(QAbstractSlider::SliderToMaximum);
  hilfe->close();
  Klick("Command_Hilfe");
  app::Instruction_Set* neu = fenster_->instruction_set();
  ASSERT_NE(neu, nullptr);
  EXPECT_EQ(neu->Wert(), 8500);
  EXPECT_EQ(neu->Picture_Box->y(), 0);
}

TEST_F(Fenster, InstructionsWithoutPictureWarnOncePerOpening) {
  bilder_ = dir_;  // no Insructions.gif there
  Starten();
  for (int mal = 0; mal < 2; ++mal) {
    QString text, titel;
    QMessageBox::Icon symbol = QMessageBox::NoIcon;
    int boxen = 0;
    Antworten([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) return Wegraeumen(w, "a message box");
      ++boxen;
      text = box->text();
      titel = box->windowTitle();
      symbol = box->icon();
      box->button(QMessageBox::Ok)->click();
    });
    Klick("Command_Hilfe");
    EXPECT_EQ(boxen, 1);
    EXPECT_EQ(text, Q(meldung::kInstructionsFehlt));
    EXPECT_EQ(titel, "ZUB");
    EXPECT_EQ(symbol, QMessageBox::Warning);
    app::Instruction_Set* hilfe = fenster_->instruction_set();
    ASSERT_NE(hilfe, nullptr);
    EXPECT_TRUE(hilfe->isVisible());
    EXPECT_TRUE(hilfe->Picture_Box->isHidden());
    EXPECT_TRUE(hilfe->Scroll_Bar->isHidden());
    hilfe->close();
  }
}

class Fehlerfenster : public Fenster {
 protected:
  void SetUp() override {
    Fenster::SetUp();
    Starten();
    ParallelPortState& zustand = fenster_->hardware().parallel_port()->state();
    zustand.Daten_Port = 888;
    zustand.Status_Port = 889;
    zustand.Steuer_Port = 890;
    port_.zugriffe.clear();
    shape_ = Kind<QWidget>("Shape_Fortschritt");
    shape_->show();
  }
  QWidget* shape_ = nullptr;
};

TEST_F(Fehlerfenster, FehlerFensterPutsTheLinesAtRestAndBeeps) {
  app::Fehleranzeige& f = fenster_->fehleranzeige();
  EXPECT_FALSE(f.adapter_error_visible());
  f.show_adapter_error();
  EXPECT_TRUE(f.adapter_error_visible());
  EXPECT_EQ(port_.zugriffe, (std::vector<Zugriff>{{'W', 888, 0}, {'W', 890, 1}}));
  EXPECT_EQ(piepser_, 1);
  EXPECT_TRUE(shape_->isHidden());
  EXPECT_FALSE(f.chip_error_visible());

  app::Fehler_Fenster* w = f.fehler_fenster();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(313, 113));
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(w->Label1->text(), Q(meldung::kBrennerNichtGefunden));
  EXPECT_TRUE(w->Label1->font().bold());
  EXPECT_EQ(w->Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(w->Label2->text(), Q(meldung::kHardwarePruefen));
  EXPECT_EQ(w->Command_OK->text(), "O.K.");
  EXPECT_EQ(w->Command_OK->geometry(), QRect(124, 80, 65, 25));
  EXPECT_FALSE(w->Image1->pixmap().isNull());
  EXPECT_EQ(w->Image2->geometry(), QRect(272, 8, 32, 32));
  EXPECT_FALSE(QApplication::activeModalWidget());  // modeless

  QTest::mouseClick(w->Command_OK, Qt::LeftButton);
  EXPECT_FALSE(f.adapter_error_visible());
  EXPECT_EQ(port_.zugriffe.size(), 2u);  // O.K. does nothing else
}

TEST_F(Fehlerfenster, IcFehlerLikewise) {
  app::Fehleranzeige& f = fenster_->fehleranzeige();
  f.show_chip_error();
  EXPECT_TRUE(f.chip_error_visible());
  EXPECT_EQ(port_.zugriffe, (std::vector<Zugriff>{{'W', 888, 0}, {'W', 890, 1}}));
  EXPECT_EQ(piepser_, 1);
  EXPECT_TRUE(shape_->isHidden());
  app::IC_Fehler* w = f.ic_fehler();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(313, 122));
  EXPECT_EQ(w->Label1->text(), Q(meldung::kIcAntwortetNicht));
  EXPECT_EQ(w->Label2->text(), Q(meldung::kIcFehlerText));
  EXPECT_TRUE(w->Label2->wordWrap());
  EXPECT_FALSE(w->Image1[1]->pixmap().isNull());
  // Shown again while open: one window, activated again.
  f.show_chip_error();
  EXPECT_EQ(f.ic_fehler(), w);
  EXPECT_EQ(piepser_, 2);
  w->Command_OK->click();
  EXPECT_FALSE(f.chip_error_visible());
}

TEST_F(Fehlerfenster, NoProbeYetMeansNoPortAccess) {
  ParallelPortState& zustand = fenster_->hardware().parallel_port()->state();
  zustand.Daten_Port = 0;
  zustand.Steuer_Port = 0;
  fenster_->fehleranzeige().show_adapter_error();
  EXPECT_TRUE(port_.zugriffe.empty());
  EXPECT_EQ(piepser_, 1);
}

}  // namespace
}  // namespace zub::test
