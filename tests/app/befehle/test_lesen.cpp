// SPDX-License-Identifier: GPL-3.0-or-later
// Read from the toolbar: the listing in the editor, the green bar, the error windows.
#include <QTextBlock>

#include "app/textdatei.h"
#include "common/meldungen.h"
#include "source/listing.h"
#include "tests/app/befehle/befehl_test.h"

namespace zub::test {
namespace {

namespace m = meldung;

struct LeseFall {
  const char* format;
  // Editor lines (0-based) and their text.
  std::map<int, QString> zeilen;
};
void PrintTo(const LeseFall& f, std::ostream* os) {
  *os << f.format;
}

class LesenJeFormat : public Befehlstest, public ::testing::WithParamInterface<LeseFall> {};

// The chip: blank but for 0 at address 0, "A" at 10 and the euro sign's code at 128.
const std::map<int, uint8_t> kInhalt = {{0, 0x00}, {10, 0x41}, {128, 0x80}};

TEST_P(LesenJeFormat, ListingImEditor) {
  const LeseFall& fall = GetParam();
  const auto bild = Abbild(256, 0xFF, kInhalt);
  Starten(bild, {}, "24C02", fall.format);
  ASSERT_FALSE(fenster_->Daten_Geaendert());
  Beobachter beobachter(Label(), Balken());

  Klicken("Command_Lesen");

  const QStringList zeilen = Editor()->toPlainText().split(QLatin1Char('\n'));
  // Header, empty line, 256 addresses, and the line break after the last one.
  ASSERT_EQ(zeilen.size(), 259);
  EXPECT_EQ(zeilen[1], QString());
  EXPECT_EQ(zeilen[258], QString());
  for (const auto& [nr, text] : fall.zeilen)
    EXPECT_EQ(zeilen[nr], text) << "line " << nr;
  EXPECT_EQ(Editor()->toPlainText(),
            app::text_from_file(write_listing(bild, "24C02", fall.format)));

  EXPECT_TRUE(fenster_->Daten_Geaendert());  // the listing counts as unsaved
  EXPECT_FALSE(Vorhanden("ZUB.tmp"));
  EXPECT_EQ(bytes_from_chip(), 256);
  EXPECT_EQ(Chip(), bild);
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_TRUE(pointer_normal());
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();

  // One turn of the event loop per byte, with the green bar growing under "E²Prom lesen".
  ASSERT_EQ(beobachter.bilder.size(), 256u);
  for (const Momentaufnahme& b : beobachter.bilder) {
    EXPECT_TRUE(b.label_sichtbar);
    EXPECT_EQ(b.label, U(m::kLesen));
    EXPECT_TRUE(b.balken_sichtbar);
    EXPECT_EQ(b.farbe, QColor(0, 255, 0));
    EXPECT_EQ(b.rand, QColor(0, 255, 0));
    EXPECT_TRUE(b.sanduhr);
  }
  EXPECT_EQ(beobachter.bilder.front().breite, 1);   // i = 0: one pixel
  EXPECT_EQ(beobachter.bilder[128].breite, 137);    // 128 / 255 * 4095 units
  EXPECT_EQ(beobachter.bilder.back().breite, 273);  // 4095 units: full while the last byte runs
  EXPECT_EQ(Balken()->width(), 273);
}

TEST_F(Befehlstest, InEinemGroesserenFensterWaechstDerBalkenMit) {
  Starten(Abbild(256, 0xFF, kInhalt), {}, "24C02", "Hex");
  fenster_->resize(642, 405);  // 273 pixels wider than at the start (369 x 305)
  Beobachter beobachter(Label(), Balken());

  Klicken("Command_Lesen");

  ASSERT_EQ(beobachter.bilder.size(), 256u);
  EXPECT_EQ(Label()->geometry(), QRect(8, 348, 546, 17));
  EXPECT_EQ(beobachter.bilder.front().breite, 1);
  EXPECT_EQ(beobachter.bilder[128].breite, 274);  // 128 / 255 of 546 pixels
  EXPECT_EQ(beobachter.bilder.back().breite, 546);
  EXPECT_EQ(Balken()->geometry(), QRect(8, 348, 546, 17));
}

const QString kQ = QStringLiteral("\"");

INSTANTIATE_TEST_SUITE_P(
    Formate, LesenJeFormat,
    ::testing::Values(LeseFall{"Hex",
                               {{0, ".Format=Hex"},
                                {2, "0000:00"},
                                {12, "000A:41"},
                                {130, "0080:80"},
                                {257, "00FF:FF"}}},
                      LeseFall{"Dez",
                               {{0, ".Format=Dez"},
                                {2, "0000:000"},
                                {12, "0010:065"},
                                {130, "0128:128"},
                                {257, "0255:255"}}},
                      LeseFall{"Bin",
                               {{0, ".Format=Bin"},
                                {2, "000000000000:00000000"},
                                {12, "000000001010:01000001"},
                                {257, "000011111111:11111111"}}},
                      LeseFall{"ASCII",
                               {{0, ".Format=ASCII"},
                                {12, "0010:" + kQ + "A" + kQ},
                                {130, "0128:" + kQ + QString(QChar(0x20AC)) + kQ},  // the euro sign
                                {257, "0255:" + kQ + QString(QChar(0xFF)) + kQ}}}),
    [](const auto& info) { return std::string(info.param.format); });

TEST_F(Befehlstest, LesenFragtNachUngespeichertenDaten) {
  Starten(Abbild(256, 0x11));
  Text("alt");
  ASSERT_TRUE(fenster_->Daten_Geaendert());
  Box box;
  answer_box(box, QMessageBox::No);
  Klicken("Command_Lesen");
  EXPECT_EQ(box.gezeigt, 1);
  EXPECT_EQ(box.text, U(m::kNichtGespeichert) + "\n" + U(m::kJetztSpeichern));
  EXPECT_EQ(Editor()->document()->findBlockByNumber(2).text(), "0000:017");
  EXPECT_TRUE(fenster_->Daten_Geaendert());
}

TEST_F(Befehlstest, LesenOhneAdapter) {
  SimOptions ohne;
  ohne.adapter_present = false;
  Starten(Abbild(256, 0x11), ohne);
  Text("alt");
  fenster_->set_data_changed(false);

  Klicken("Command_Lesen");

  ASSERT_NE(fenster_->fehleranzeige().fehler_fenster(), nullptr);
  EXPECT_TRUE(fenster_->fehleranzeige().adapter_error_visible());
  EXPECT_EQ(Editor()->toPlainText(), "alt");
  EXPECT_FALSE(fenster_->Daten_Geaendert());  // a failed Read leaves the editor as it was
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_TRUE(pointer_arrow());
  EXPECT_FALSE(Vorhanden("ZUB.tmp"));
  EXPECT_EQ(piepser_, 1);
}

TEST_F(Befehlstest, LesenChipVerstummt) {
  SimOptions tot;
  tot.dead_after_bytes = 10;
  Starten(Abbild(256, 0x11), tot);
  Text("alt");
  fenster_->set_data_changed(false);

  Klicken("Command_Lesen");

  EXPECT_TRUE(fenster_->fehleranzeige().chip_error_visible());
  EXPECT_FALSE(fenster_->fehleranzeige().adapter_error_visible());
  EXPECT_EQ(bytes_from_chip(), 10);  // the 11th byte failed; no later byte was tried
  EXPECT_EQ(Editor()->toPlainText(), "alt");
  EXPECT_FALSE(Vorhanden("ZUB.tmp"));
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_TRUE(pointer_normal());
  EXPECT_FALSE(fenster_->Daten_Geaendert());
}

// Nothing checks for the window after the last byte: the listing comes with 0 there.
TEST_F(Befehlstest, LesenChipVerstummtAmLetztenByte) {
  SimOptions tot;
  tot.dead_after_bytes = 255;
  Starten(Abbild(256, 0x11), tot);

  Klicken("Command_Lesen");

  EXPECT_TRUE(fenster_->fehleranzeige().chip_error_visible());
  const QTextDocument* doc = Editor()->document();
  EXPECT_EQ(doc->findBlockByNumber(256).text(), "0254:017");
  EXPECT_EQ(doc->findBlockByNumber(257).text(), "0255:000");
  EXPECT_FALSE(Vorhanden("ZUB.tmp"));
  EXPECT_FALSE(Balken()->isVisible());
}

TEST_F(Befehlstest, OffenesFehlerfensterStopptLesenVorDemErstenByte) {
  Starten(Abbild(256, 0x11));
  fenster_->fehleranzeige().show_chip_error();
  Text("alt");
  fenster_->set_data_changed(false);

  Klicken("Command_Lesen");

  EXPECT_EQ(bytes_from_chip(), 0);
  EXPECT_EQ(Editor()->toPlainText(), "alt");
  EXPECT_FALSE(fenster_->Daten_Geaendert());
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_FALSE(Vorhanden("ZUB.tmp"));
}

TEST_F(Befehlstest, LesenOhneSchreibbareZwischendatei) {
  Starten(Abbild(256, 0x11));
  std::filesystem::create_directories(dir_ / "ZUB.tmp" / "belegt");
  Text("alt");
  fenster_->set_data_changed(false);
  Box box;
  answer_box(box, QMessageBox::Ok);

  Klicken("Command_Lesen");

  EXPECT_EQ(box.gezeigt, 1);
  EXPECT_TRUE(box.text.startsWith(U(m::kZwischendateiNichtGeschrieben))) << box.text.toStdString();
  EXPECT_EQ(box.titel, "ZUB");
  EXPECT_EQ(Editor()->toPlainText(), "alt");
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_TRUE(pointer_normal());
}

// A chip read in any notation and burnt back through the editor keeps every byte: the listing
// passes the editor's Unicode text and the code page both ways. In ASCII the bytes 10 and 13
// split their line and cannot come back, so that chip holds none.
class ZurueckBrennen : public Befehlstest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZurueckBrennen, ChipBleibtGleich) {
  const std::string format = GetParam();
  std::vector<uint8_t> bild(256);
  for (int a = 0; a < 256; ++a) {
    const bool zeilenende = a == 10 || a == 13;
    bild[static_cast<std::size_t>(a)] =
        static_cast<uint8_t>(format == "ASCII" && zeilenende ? 0x20 : a);
  }
  Starten(bild, {}, "24C02", format);

  Klicken("Command_Lesen");
  ASSERT_FALSE(fenster_->fehleranzeige().chip_error_visible());
  const QString listing = app::editor_text(*Editor());  // toPlainText() would drop no-break spaces
  // Clear the chip with a text of only its header, then burn the listing back.
  Text(QStringLiteral(".Format=Hex"));
  Klicken("Command_Brennen");
  ASSERT_EQ(Chip(), std::vector<uint8_t>(256, 0));
  clock_.advance(std::chrono::milliseconds(10));
  Text(listing);
  Klicken("Command_Brennen");

  EXPECT_FALSE(Label()->isVisible()) << Label()->text().toStdString();
  const std::vector<uint8_t> chip = Chip();
  for (std::size_t a = 0; a < bild.size(); ++a)
    EXPECT_EQ(chip[a], bild[a]) << "address " << a;
}

INSTANTIATE_TEST_SUITE_P(Formate, ZurueckBrennen, ::testing::Values("Hex", "Dez", "Bin", "ASCII"));

}  // namespace
}  // namespace zub::test
