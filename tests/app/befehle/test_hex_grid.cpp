// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of bytes in the editor's place: Ctrl+T shows a chip that was read, a byte typed there
// rewrites the listing's line, Go to refuses an address beyond the chip, and a verify marks the
// bytes that differ and shows the first in both views.
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <string>

#include "app/hex_grid_model.h"
#include "app/hex_grid_view.h"
#include "common/meldungen.h"
#include "tests/app/befehle/befehl_test.h"
#include "tests/support/sprache.h"

namespace zub::test {
namespace {

class HexGrid : public Befehlstest {
 protected:
  // A 24C256 holding "ZUB Testchip" at 0000h, FFh elsewhere, read into the editor.
  void Lesen(const std::string& format) {
    std::vector<uint8_t> bild(32768, 0xFF);
    const std::string name = "ZUB Testchip";
    std::copy(name.begin(), name.end(), bild.begin());
    Starten(bild, {}, "24C256", format);
    Klicken("Command_Lesen");
    grid_ = Kind<app::HexGridView>("hex_grid");
    table_ = Kind<QTableView>("hex_table");
  }
  void CtrlT() {
    fenster_->activateWindow();
    QApplication::setActiveWindow(fenster_.get());
    const bool vorher = grid_->isVisible();
    QTest::keyClick(fenster_.get(), Qt::Key_T, Qt::ControlModifier);
    // The button's shortcut clicks it when its short press ends.
    QTRY_VERIFY(grid_->isVisible() != vorher);
  }
  void Zelle(uint32_t adresse, bool ascii) {
    const QModelIndex i = grid_->model().index_of(adresse, ascii);
    QTest::mouseClick(table_->viewport(), Qt::LeftButton, {}, table_->visualRect(i).center());
  }
  QString Zeile(int block) { return Editor()->document()->findBlockByNumber(block).text(); }

  app::HexGridView* grid_ = nullptr;
  QTableView* table_ = nullptr;
};

TEST_F(HexGrid, CtrlTShowsTheChipAndAByteTypedRewritesItsLine) {
  Lesen("Hex");
  ASSERT_EQ(Zeile(2 + 0x10), "0010:FF");
  const int zeilen = Editor()->document()->blockCount();
  const QRect editor = Editor()->geometry();
  EXPECT_TRUE(grid_->isHidden());
  EXPECT_EQ(Knopf("grid_button")->toolTip(), "Hex-Ansicht (Strg+T)");

  CtrlT();
  EXPECT_TRUE(Editor()->isHidden());
  EXPECT_EQ(grid_->geometry(), editor);
  EXPECT_TRUE(Knopf("grid_button")->isChecked());
  const app::HexGridModel& m = grid_->model();
  QString zeichen;
  for (int spalte = 16; spalte < 28; ++spalte)
    zeichen += m.index(0, spalte).data().toString();
  EXPECT_EQ(zeichen, "ZUB Testchip");
  EXPECT_EQ(m.index(0, 0).data().toString(), "5A");
  EXPECT_EQ(m.headerData(1, Qt::Vertical).toString(), "0010");
  EXPECT_EQ(m.rowCount(), 2048);

  // 41 at 0010h in the hexadecimal column: the listing's line for 0010, the cursor on to 0011h.
  Zelle(0x10, false);
  EXPECT_EQ(Kind<QLabel>("hex_address_label")->text(), "Adresse 0010h");
  QTest::keyClicks(table_, "41");
  EXPECT_EQ(Zeile(2 + 0x10), "0010:41");
  EXPECT_EQ(Kind<QLabel>("hex_address_label")->text(), "Adresse 0011h");
  EXPECT_TRUE(m.changed(0x10));
  EXPECT_FALSE(m.changed(0x11));
  // One character in the character column: the line for 0012.
  Zelle(0x12, true);
  QTest::keyClicks(table_, "B");
  EXPECT_EQ(Zeile(2 + 0x12), "0012:42");
  EXPECT_EQ(m.index(1, 2).data().toString(), "42");
  EXPECT_EQ(Editor()->document()->blockCount(), zeilen);
  EXPECT_EQ(Zeile(0), ".Format=Hex");
  EXPECT_TRUE(fenster_->Daten_Geaendert());

  // Back to the editor, which holds the text: Burn writes it, and the marks are gone.
  CtrlT();
  EXPECT_TRUE(Editor()->isVisible());
  EXPECT_FALSE(Knopf("grid_button")->isChecked());
  Klicken("Command_Brennen");
  EXPECT_EQ(Chip()[0x10], 0x41);
  EXPECT_EQ(Chip()[0x12], 0x42);
  EXPECT_FALSE(m.changed(0x10));
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

TEST_F(HexGrid, GoToBeyondTheChipSaysSoAndNothingChanges) {
  Lesen("Hex");
  CtrlT();
  Zelle(0x21, false);
  QTest::keyClick(table_, Qt::Key_G, Qt::ControlModifier);
  auto* eingabe = Kind<QLineEdit>("hex_input");
  ASSERT_TRUE(eingabe->isVisible());
  Box box;
  answer_box(box, QMessageBox::Ok);
  QTest::keyClicks(eingabe, "8000");
  QTest::keyClick(eingabe, Qt::Key_Return);
  EXPECT_EQ(box.text, "Adresse 8000h liegt jenseits des Chips (letzte Adresse 7FFFh).");
  EXPECT_EQ(grid_->model().address_of(table_->currentIndex()), 0x21u);
  eingabe->clear();
  QTest::keyClicks(eingabe, "7ff0");
  QTest::keyClick(eingabe, Qt::Key_Return);
  EXPECT_EQ(grid_->model().address_of(table_->currentIndex()), 0x7FF0u);
  EXPECT_FALSE(eingabe->isVisible());
  EXPECT_TRUE(
      table_->viewport()->rect().contains(table_->visualRect(grid_->model().index_of(0x7FF0))));
}

TEST_F(HexGrid, AListingWithAnErrorShowsItAsBurnDoesAndTheGridStaysClosed) {
  Lesen("Hex");
  Text(QStringLiteral(".Format=Hex\n0000:41\n0001:4G"));
  Klicken("Command_Brennen");
  const QString brennen = Label()->text();
  ASSERT_FALSE(brennen.isEmpty());
  Label()->hide();
  Editor()->moveCursor(QTextCursor::Start);
  const int piepser = piepser_;

  Klicken("grid_button");
  EXPECT_TRUE(grid_->isHidden());
  EXPECT_TRUE(Editor()->isVisible());
  EXPECT_FALSE(Knopf("grid_button")->isChecked());
  EXPECT_EQ(Label()->text(), brennen);
  EXPECT_TRUE(Label()->isVisible());
  EXPECT_EQ(Editor()->textCursor().selectedText(), "0001:4G");
  EXPECT_EQ(piepser_, piepser + 1);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// A chip that differs at 0014h from the DEZ listing: the byte is marked and shown in the grid,
// the listing's line for address 20 is selected, and the message gives 20 beside 0014h.
TEST_F(HexGrid, VerifyMarksTheDifferencesAndShowsTheFirst) {
  Lesen("Dez");
  CtrlT();
  Zelle(0x14, false);
  QTest::keyClicks(table_, "41");
  ASSERT_EQ(Zeile(2 + 20), "0020:065");
  table_->scrollToBottom();
  Zelle(0x7FF0, false);

  Klicken("verify_button");
  EXPECT_EQ(Label()->text(),
            "Prüffehler an Adresse 0014h (20): 41h erwartet, FFh gelesen; 1 Byte weicht ab !");
  const app::HexGridModel& m = grid_->model();
  EXPECT_TRUE(m.differs(0x14));
  EXPECT_FALSE(m.differs(0x13));
  EXPECT_FALSE(m.differs(0x15));
  EXPECT_EQ(m.address_of(table_->currentIndex()), 0x14u);
  EXPECT_TRUE(table_->viewport()->rect().contains(table_->visualRect(m.index_of(0x14))));
  EXPECT_NE(m.data(m.index_of(0x14), Qt::BackgroundRole),
            m.data(m.index_of(0x10), Qt::BackgroundRole));

  CtrlT();
  EXPECT_EQ(Editor()->textCursor().selectedText(), "0020:065");
  EXPECT_TRUE(Editor()->viewport()->rect().contains(Editor()->cursorRect()));
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// A hexadecimal listing reads as ever: the address only in hexadecimal.
TEST_F(HexGrid, AHexListingKeepsTheMessageAsItWas) {
  Lesen("Hex");
  CtrlT();
  Zelle(0x14, false);
  QTest::keyClicks(table_, "41");
  Klicken("verify_button");
  EXPECT_EQ(Label()->text(),
            "Prüffehler an Adresse 0014h: 41h erwartet, FFh gelesen; 1 Byte weicht ab !");
  EXPECT_TRUE(grid_->model().differs(0x14));
  CtrlT();
  EXPECT_EQ(Editor()->textCursor().selectedText(), "0014:41");
}

TEST_F(HexGrid, InEnglish) {
  EnglishTexts en;
  Lesen("Dez");
  EXPECT_EQ(Knopf("grid_button")->toolTip(), "Hex view (Ctrl+T)");
  CtrlT();
  Zelle(0x14, false);
  EXPECT_EQ(Kind<QLabel>("hex_address_label")->text(), "Address 0014h");
  QTest::keyClick(table_, Qt::Key_F, Qt::ControlModifier);
  auto* eingabe = Kind<QLineEdit>("hex_input");
  Box box;
  answer_box(box, QMessageBox::Ok);
  QTest::keyClicks(eingabe, "Testchip");  // the hexadecimal bytes are chosen
  QTest::keyClick(eingabe, Qt::Key_Return);
  EXPECT_EQ(box.text, "“Testchip” are not hexadecimal bytes (such as “41 42” or “4142”).");
  Kind<QComboBox>("hex_find_mode")->setCurrentIndex(1);
  QTest::keyClick(eingabe, Qt::Key_Return);
  // From the byte after the cursor on, then from the start.
  EXPECT_EQ(grid_->model().address_of(table_->currentIndex()), 4u);
}

}  // namespace
}  // namespace zub::test
