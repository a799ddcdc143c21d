// SPDX-License-Identifier: GPL-3.0-or-later
// Verify and Erase from the toolbar, and the chip types the options offer beyond the first
// ones, each through Read, the editor, Burn and Verify on the simulated chip.
#include <QRegularExpression>
#include <QTest>

#include "app/textdatei.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "common/sicherung.h"
#include "common/verzeichnis.h"
#include "source/listing.h"
#include "tests/app/befehle/befehl_test.h"

namespace zub::test {
namespace {

std::vector<uint8_t> Zufall(std::size_t n, unsigned x) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return v;
}

TEST_F(Befehlstest, TheNewButtonsStandBesideTheSeven) {
  Starten(Abbild(256, 0xFF));
  const std::pair<const char*, const char*> knoepfe[] = {{"verify_button", "E²Prom prüfen"},
                                                         {"erase_button", "E²Prom löschen"}};
  int links = 288;  // 4320 and 4920 in 1/1440 inch
  for (const auto& [name, tip] : knoepfe) {
    QToolButton* k = Knopf(name);
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->toolTip().startsWith(QString::fromUtf8(tip))) << name;
    EXPECT_EQ(k->geometry(), QRect(links, 8, 33, 33)) << name;
    EXPECT_FALSE(k->icon().isNull());
    EXPECT_EQ(k->iconSize(), QSize(16, 16));
    links += 40;
  }
  // The window starts wide enough for all nine, the editor as ever.
  EXPECT_GE(fenster_->width(), 328 + 33 + 8);
  EXPECT_EQ(Editor()->geometry().size(), QSize(273, 193));
}

TEST_F(Befehlstest, EraseAsksFirstThenFillsWithFFAndVerifies) {
  const std::vector<uint8_t> inhalt = Zufall(256, 5);
  Starten(inhalt);
  Box frage;
  answer_box(frage, QMessageBox::No);
  Klicken("erase_button");
  EXPECT_EQ(frage.text, U(meldung::kLoeschenFrage));
  EXPECT_EQ(frage.knoepfe, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(Chip(), inhalt);  // Nein: nothing touched
  EXPECT_EQ(bytes_from_chip(), 0);

  Box ja;
  answer_box(ja, QMessageBox::Yes);
  {
    Beobachter beobachter(Label(), Balken());
    Klicken("erase_button");
    EXPECT_EQ(Chip(), Abbild(256, 0xFF));
    bool rot = false, gruen = false;
    for (const Momentaufnahme& b : beobachter.bilder) {
      rot |= b.label == U(meldung::kLoeschen) && b.balken_sichtbar && b.farbe == QColor(255, 0, 0);
      gruen |= b.label == U(meldung::kPruefen) && b.balken_sichtbar;
    }
    EXPECT_TRUE(rot);
    EXPECT_TRUE(gruen);  // read back after the erase
  }
  // What the chip held was kept before the erase.
  const auto sicherungen = BackupStore(dir_ / "zustand" / "zub" / "backups").liste();
  ASSERT_EQ(sicherungen.size(), 1u);
  std::string gesichert;
  ASSERT_TRUE(datei_lesen(sicherungen.front().datei, gesichert));
  EXPECT_EQ(gesichert, std::string(inhalt.begin(), inhalt.end()));
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_TRUE(pointer_normal());

  // Erase then Verify: a listing of the blank chip matches it.
  Text(app::text_from_file(write_listing(Abbild(256, 0xFF), "24C02", "Dez")));
  Klicken("verify_button");
  EXPECT_TRUE(Label()->isVisible());
  EXPECT_EQ(Label()->text(), U(meldung::kStimmtUeberein));
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

TEST_F(Befehlstest, VerifyOfAnotherChipShowsTheFirstDifference) {
  Starten(Abbild(256, 0xFF, {{0, 0x00}, {1, 0x3A}, {2, 0x00}}));
  Text(".Format=Hex\n0001:3A\n0005:41");
  const int piepser = piepser_;
  Klicken("verify_button");
  // Addresses the text does not name would be burnt as 0.
  EXPECT_EQ(Label()->text(),
            "Prüffehler an Adresse 0003h: 00h erwartet, FFh gelesen; 253 Bytes weichen ab !");
  EXPECT_TRUE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_EQ(piepser_, piepser + 1);
  EXPECT_EQ(Chip(), Abbild(256, 0xFF, {{0, 0x00}, {1, 0x3A}, {2, 0x00}}));  // nothing written
}

// Whether the caption shows the whole of its text: one line within its width, or as many lines
// as its height holds, inside the window.
bool fully_visible(const QLabel& l) {
  const bool passt =
      l.wordWrap() ? l.heightForWidth(l.width()) <= l.height() : l.sizeHint().width() <= l.width();
  return passt && l.parentWidget()->rect().contains(l.geometry());
}

// The first difference is longer than the caption's box at the start size: it takes two lines
// over the status line, never the editor, and the next command's caption is back in its box. In
// a wide window it is one line.
TEST_F(Befehlstest, ALongCaptionIsNeverCutOff) {
  Starten(Abbild(256, 0xFF));
  const QRect kasten(8, 248, 273, 17);
  ASSERT_EQ(Label()->geometry(), kasten);
  Text(".Format=Hex\n0001:3A");
  Klicken("verify_button");
  EXPECT_EQ(Label()->text(),
            "Prüffehler an Adresse 0000h: 00h erwartet, FFh gelesen; 256 Bytes weichen ab !");
  EXPECT_TRUE(fully_visible(*Label()));
  EXPECT_TRUE(Label()->wordWrap());
  EXPECT_GT(Label()->geometry().top(), Editor()->geometry().bottom());
  EXPECT_GE(Label()->geometry().bottom(), Kind<QLabel>("status_label")->geometry().bottom());

  fenster_->resize(900, fenster_->height());
  EXPECT_TRUE(fully_visible(*Label()));
  EXPECT_FALSE(Label()->wordWrap());
  EXPECT_EQ(Label()->height(), kasten.height());

  fenster_->resize(fenster_->minimumSize());
  Text(".Format=Hex\n0001:3G");
  Klicken("verify_button");
  EXPECT_EQ(Label()->text(), U(meldung::kKeinHex));
  EXPECT_EQ(Label()->geometry(), kasten);
}

TEST_F(Befehlstest, VerifyOfAFaultyTextMarksItsLineAndTouchesNoChip) {
  Starten(Abbild(256, 0xFF));
  Text(".Format=Hex\n0001:3G");
  Klicken("verify_button");
  // As after a Burn: the message under the editor, the line marked.
  EXPECT_EQ(Label()->text(), U(meldung::kKeinHex));
  EXPECT_EQ(Editor()->textCursor().selectedText(), "0001:3G");
  EXPECT_EQ(bytes_from_chip(), 0);

  Text(QString());
  Box leer;
  answer_box(leer, QMessageBox::Ok);
  Klicken("verify_button");
  EXPECT_EQ(leer.text, U(meldung::kKeineDatenPruefen));
}

// The status line keeps what a Burn or an Erase wrote, after the caption is gone.
TEST_F(Befehlstest, TheStatusLineCountsThePagesWritten) {
  const std::vector<uint8_t> inhalt = Zufall(32768, 7);
  Starten(inhalt, {}, "24C256", "Hex");
  auto* status = Kind<QLabel>("status_label");
  auto brennen = [&](std::vector<uint8_t> neu) {
    Text(app::text_from_file(write_listing(neu, "24C256", "Hex")));
    Klicken("Command_Brennen");
    EXPECT_EQ(Chip(), neu);
    // "24C256 an Parallelport Dez.888 – ... (14:05)"
    const QString tip = status->toolTip();
    return tip.mid(tip.indexOf(QStringLiteral(" – ")) + 3).chopped(8);
  };
  std::vector<uint8_t> neu = inhalt;
  neu[0x10] ^= 1;    // page 0
  neu[0x1000] ^= 1;  // page 64
  EXPECT_EQ(brennen(neu), "gebrannt und geprüft: 2 Seiten geschrieben");
  EXPECT_EQ(brennen(neu), "geprüft, nichts geschrieben: der Chip hielt die Daten schon");
  neu[0x7FFF] ^= 1;
  EXPECT_EQ(brennen(neu), "gebrannt und geprüft: 1 Seite geschrieben");
  EXPECT_TRUE(QRegularExpression(" \\(\\d\\d:\\d\\d\\)$").match(status->toolTip()).hasMatch());

  fenster_->set_data_changed(false);
  Box ja;
  answer_box(ja, QMessageBox::Yes);
  Klicken("erase_button");
  EXPECT_TRUE(status->toolTip().contains(" – gelöscht und geprüft: 512 Seiten geschrieben ("))
      << status->toolTip().toStdString();
}

// A DEZ text read as Zahl_Lesen reads it burns; the status line shows the first line that read a
// text as 0 or passed over text after its number, after a Burn and after a Verify, and not after
// a command that converts no text.
TEST_F(Befehlstest, TheStatusLineShowsTheFirstWarningOfTheText) {
  Starten(Abbild(256, 0xFF));
  auto* status = Kind<QLabel>("status_label");
  const QString warnung =
      QStringLiteral(" – Warnung: Zeile 3: „abc“ ist keine Zahl und gilt als 0");
  Text(QStringLiteral(".Format=Dez\n1 2 7:2 5 5\nabc:7\n3:1,5"));
  Klicken("Command_Brennen");
  std::vector<uint8_t> soll(256, 0);
  soll[127] = 255;
  soll[0] = 7;
  soll[3] = 1;
  EXPECT_EQ(Chip(), soll);
  EXPECT_TRUE(status->toolTip().endsWith(warnung)) << status->toolTip().toStdString();
  EXPECT_TRUE(status->toolTip().contains(QStringLiteral(" – gebrannt und geprüft: ")))
      << status->toolTip().toStdString();

  Klicken("verify_button");
  EXPECT_TRUE(status->toolTip().endsWith(warnung)) << status->toolTip().toStdString();
  // "... stimmen überein (14:05)": no full stop before the time.
  EXPECT_TRUE(status->toolTip().contains(U(meldung::kStimmtUeberein).chopped(1) + " ("))
      << status->toolTip().toStdString();

  Text(QStringLiteral(".Format=Dez\n0127:255\n0000:007\n0003:001"));
  Klicken("verify_button");
  EXPECT_FALSE(status->toolTip().contains(QStringLiteral("Warnung")))
      << status->toolTip().toStdString();
  Text(QStringLiteral(".Format=Dez\n5:7 Rest"));
  Klicken("verify_button");
  EXPECT_TRUE(status->toolTip().endsWith(
      QStringLiteral(" – Warnung: Zeile 2: „Rest“ nach der Zahl wird übergangen")))
      << status->toolTip().toStdString();
  fenster_->set_data_changed(false);
  Box ja;
  answer_box(ja, QMessageBox::Yes);
  Klicken("erase_button");
  EXPECT_FALSE(status->toolTip().contains(QStringLiteral("Warnung")))
      << status->toolTip().toStdString();
}

// A chip type ZUB.ini names that the table does not know is read as a 24C01; its backup is named
// by that type, never by the unknown name.
TEST_F(Befehlstest, ABackupIsNeverNamedByAnUnknownType) {
  Starten(Abbild(128, 0x11), {}, "24X99");
  Box ja;
  answer_box(ja, QMessageBox::Yes);
  Klicken("erase_button");
  const auto sicherungen = BackupStore(dir_ / "zustand" / "zub" / "backups").liste();
  ASSERT_EQ(sicherungen.size(), 1u);
  EXPECT_EQ(sicherungen.front().ic_typ, "24C01");
  EXPECT_EQ(sicherungen.front().bytes, 128u);
}

// The byte walk of the small types writes every page of the chip.
TEST_F(Befehlstest, TheStatusLineCountsEveryPageOfTheWalk) {
  Starten(Abbild(256, 0xFF));
  Text(".Format=Hex\n0000:41");
  Klicken("Command_Brennen");
  EXPECT_TRUE(Kind<QLabel>("status_label")
                  ->toolTip()
                  .contains(" – gebrannt und geprüft: 32 Seiten geschrieben ("))
      << Kind<QLabel>("status_label")->toolTip().toStdString();
}

// Each type the options now offer: its content read into the editor, the chip erased (the editor
// then shows the erased chip), the listing read before burnt back, and Verify agrees.
class NeueTypen : public Befehlstest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NeueTypen, ReadBurnVerifyThroughTheEditor) {
  const IcTyp& typ = *ic_typ_suchen(GetParam());
  const std::vector<uint8_t> inhalt = Zufall(static_cast<std::size_t>(typ.bytes), typ.bytes);
  Starten(inhalt, {}, GetParam(), "Hex");
  Klicken("Command_Lesen");
  const QString gelesen = app::text_from_file(write_listing(inhalt, GetParam(), "Hex"));
  EXPECT_EQ(Editor()->toPlainText(), gelesen);

  fenster_->set_data_changed(false);
  Box ja;
  answer_box(ja, QMessageBox::Yes);
  Klicken("erase_button");
  ASSERT_EQ(Chip(), Abbild(inhalt.size(), 0xFF));
  EXPECT_EQ(Editor()->toPlainText(),
            app::text_from_file(write_listing(Abbild(inhalt.size(), 0xFF), GetParam(), "Hex")));

  Text(gelesen);
  Klicken("Command_Brennen");
  EXPECT_EQ(Chip(), inhalt);
  Klicken("verify_button");
  EXPECT_EQ(Label()->text(), U(meldung::kStimmtUeberein));
  EXPECT_FALSE(fenster_->fehleranzeige().chip_error_visible());
  EXPECT_EQ(sim_->violation_count(), 0u);
  // The Erase and the Burn each kept what the chip held before.
  EXPECT_EQ(BackupStore(dir_ / "zustand" / "zub" / "backups").liste().size(), 2u);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Typen, NeueTypen,
                         ::testing::Values("24C01", "24C128", "24C256", "24C1024", "24M02"));

}  // namespace
}  // namespace zub::test
