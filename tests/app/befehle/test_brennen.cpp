// SPDX-License-Identifier: GPL-3.0-or-later
// Burn from the toolbar: the chip's new content, the red bar, source errors in the caption with
// the failing line selected, the error windows.
#include <QTextBlock>

#include "app/textdatei.h"
#include "common/meldungen.h"
#include "common/sicherung.h"
#include "source/abbild.h"
#include "tests/app/befehle/befehl_test.h"

namespace zub::test {
namespace {

namespace m = meldung;

struct BrennFall {
  const char* name;
  const char* text;  // as typed into the editor (UTF-8, "\n")
  std::map<int, uint8_t> chip;
};
void PrintTo(const BrennFall& f, std::ostream* os) {
  *os << f.name;
}

class BrennenJeNotation : public Befehlstest, public ::testing::WithParamInterface<BrennFall> {};

TEST_P(BrennenJeNotation, ChipHaeltDenText) {
  const BrennFall& fall = GetParam();
  Starten(Abbild(256, 0xFF));
  Text(QString::fromUtf8(fall.text));
  fenster_->set_data_changed(false);
  Beobachter beobachter(Label(), Balken());

  Klicken("Command_Brennen");

  // Every address is written: those the text does not name get 0.
  EXPECT_EQ(Chip(), Abbild(256, 0x00, fall.chip));
  EXPECT_FALSE(fenster_->Daten_Geaendert());
  EXPECT_EQ(Editor()->toPlainText(), QString::fromUtf8(fall.text));
  EXPECT_FALSE(Vorhanden("zubf.tmp"));
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_TRUE(pointer_normal());
  EXPECT_EQ(piepser_, 0) << Label()->text().toStdString();
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();

  // While the text is converted: the caption alone; then the backup's read over the green bar;
  // then the red bar, one turn per byte; then the check over the green bar.
  std::vector<Momentaufnahme> sichern, schreiben, pruefen;
  for (const Momentaufnahme& b : beobachter.bilder) {
    EXPECT_TRUE(b.label_sichtbar);
    EXPECT_TRUE(b.sanduhr);
    if (b.label == U(m::kQuellcodeWandeln)) {
      EXPECT_FALSE(b.balken_sichtbar);
    } else if (b.label == U(m::kSichern)) {
      EXPECT_TRUE(b.balken_sichtbar);
      EXPECT_EQ(b.farbe, QColor(0, 255, 0));
      EXPECT_TRUE(schreiben.empty());
      sichern.push_back(b);
    } else if (b.label == U(m::kPruefen)) {
      EXPECT_TRUE(b.balken_sichtbar);
      EXPECT_EQ(b.farbe, QColor(0, 255, 0));
      pruefen.push_back(b);
    } else {
      EXPECT_EQ(b.label, U(m::kSchreiben));
      EXPECT_TRUE(pruefen.empty());
      schreiben.push_back(b);
    }
  }
  EXPECT_FALSE(sichern.empty());
  EXPECT_FALSE(pruefen.empty());
  const int zeilen = static_cast<int>(QString::fromUtf8(fall.text).split('\n').size());
  EXPECT_EQ(beobachter.bilder.size() - sichern.size() - schreiben.size() - pruefen.size(),
            static_cast<std::size_t>(zeilen));
  // The chip's old content is kept before the walk overwrites it.
  EXPECT_EQ(BackupStore(dir_ / "zustand" / "zub" / "backups").liste().size(), 1u);
  ASSERT_EQ(schreiben.size(), 256u);
  for (const Momentaufnahme& b : schreiben) {
    EXPECT_TRUE(b.balken_sichtbar);
    EXPECT_EQ(b.farbe, QColor(255, 0, 0));
    EXPECT_EQ(b.rand, QColor(255, 0, 0));
  }
  EXPECT_EQ(schreiben.front().breite, 1);
  EXPECT_EQ(schreiben.back().breite, 273);
}

INSTANTIATE_TEST_SUITE_P(
    Notationen, BrennenJeNotation,
    ::testing::Values(
        BrennFall{"Hex",
                  ".Format=Hex\n\n0000:41\n; Bemerkung\n00FF:7F\n000a:ff",
                  {{0, 0x41}, {10, 0xFF}, {255, 0x7F}}},
        BrennFall{"Dez", ".format=dez\n0005:200\n6:1", {{5, 200}, {6, 1}}},
        BrennFall{"Bin", ".Format=Bin\n000000000011:10100101", {{3, 0xA5}}},
        // The Windows-1252 code of a character is burnt: the euro sign is 0x80.
        BrennFall{"ASCII",
                  ".Format=ASCII\n0010:\"A\"\n0011:\"€\"\n0012:\"ÿ\"",
                  {{10, 0x41}, {11, 0x80}, {12, 0xFF}}},
        BrennFall{
            "Self",
            ".FORMAT=SELF\n\"Hallo\"\n$0D\n.org$10\n$ff\n\"€\"",
            {{0, 72}, {1, 97}, {2, 108}, {3, 108}, {4, 111}, {5, 13}, {16, 255}, {17, 0x80}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Befehlstest, IntelHexOeffnenUndBrennen) {
  Starten(Abbild(2048, 0xFF), {}, "24C16", "Hex");
  // Three runs, one across the border of blocks 3 and 4; the rest of the chip is not named.
  std::vector<uint8_t> bild(2048, 0);
  const std::vector<Bereich> belegt{{0, 2}, {0x3F8, 0x10}, {0x7FF, 1}};
  for (const Bereich& b : belegt)
    for (uint32_t a = b.anfang; a < b.ende(); ++a)
      bild[a] = static_cast<uint8_t>(a * 13 + 1);
  ASSERT_TRUE(datei_atomar_schreiben(dir_ / "chip.hex", write_intel_hex(bild, belegt)));

  choose_file((dir_ / "chip.hex").string());
  Klicken("Command_Öffnen");
  EXPECT_EQ(Label()->text(), "Intel-HEX: 19 von 2048 Adressen gefüllt");
  EXPECT_FALSE(fenster_->Daten_Geaendert());
  Klicken("Command_Brennen");

  // The window's Burn is a whole-chip burn: the addresses the file leaves out become 0.
  EXPECT_EQ(Chip(), bild);
  EXPECT_EQ(piepser_, 0);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

TEST_F(Befehlstest, Brennen24C16InAchtBloecken) {
  Starten(Abbild(2048, 0xFF), {}, "24C16");
  Text(".Format=Hex\n07FF:01\n0100:02\n0000:03");
  ASSERT_TRUE(fenster_->Daten_Geaendert());
  Beobachter beobachter(Label(), Balken());

  Klicken("Command_Brennen");

  EXPECT_EQ(Chip(), Abbild(2048, 0, {{0, 3}, {256, 2}, {2047, 1}}));
  EXPECT_TRUE(fenster_->Daten_Geaendert());  // Burn leaves the flag as it was
  std::vector<Momentaufnahme> schreiben;
  for (const Momentaufnahme& b : beobachter.bilder)
    if (b.label == U(m::kSchreiben)) schreiben.push_back(b);
  ASSERT_EQ(schreiben.size(), 2048u);
  EXPECT_EQ(schreiben.back().breite, 273);  // 4096 units
  EXPECT_FALSE(Balken()->isVisible());
}

struct QuellFehler {
  const char* name;
  const char* text;
  std::string_view meldung;
  int block;  // the selected editor line (0-based); -1: a header error selects nothing
  const char* markiert;
};
void PrintTo(const QuellFehler& f, std::ostream* os) {
  *os << f.name;
}

class BrennenQuellfehler : public Befehlstest, public ::testing::WithParamInterface<QuellFehler> {};

TEST_P(BrennenQuellfehler, MeldungUndMarkierteZeile) {
  const QuellFehler& fall = GetParam();
  Starten(Abbild(256, 0xFF));
  Text(QString::fromUtf8(fall.text));
  fenster_->set_data_changed(false);
  // Focus and cursor somewhere else before the command.
  QTextCursor vorher(Editor()->document());
  vorher.setPosition(3);
  Editor()->setTextCursor(vorher);
  Knopf("Command_Info")->setFocus();
  const std::string bytes = fenster_->editor_bytes();

  Klicken("Command_Brennen");

  EXPECT_TRUE(Label()->isVisible());
  EXPECT_EQ(Label()->text(), U(fall.meldung));
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_EQ(piepser_, 1);
  EXPECT_TRUE(pointer_normal());
  // The chip untouched, the programmer not even probed.
  EXPECT_EQ(Chip(), Abbild(256, 0xFF));
  EXPECT_TRUE(schreibzugriffe_.empty());
  // The scratch file stays, with what was read.
  ASSERT_TRUE(Vorhanden("zubf.tmp"));
  std::string datei;
  ASSERT_TRUE(datei_lesen(dir_ / "zubf.tmp", datei));
  EXPECT_EQ(datei, bytes);
  EXPECT_FALSE(fenster_->Daten_Geaendert());

  const QTextCursor c = Editor()->textCursor();
  if (fall.block < 0) {
    EXPECT_EQ(fenster_->focusWidget(), Knopf("Command_Info"));
    EXPECT_FALSE(c.hasSelection());
    EXPECT_EQ(c.position(), 3);
  } else {
    EXPECT_EQ(fenster_->focusWidget(), Editor());
    EXPECT_EQ(c.blockNumber(), fall.block);
    EXPECT_EQ(c.selectedText(), QString::fromUtf8(fall.markiert));
    EXPECT_EQ(c.selectionStart(), Editor()->document()->findBlockByNumber(fall.block).position());
  }
}

const std::string kZeile3 = std::string(m::kFehlerInZeile) + " 3";

INSTANTIATE_TEST_SUITE_P(
    Faelle, BrennenQuellfehler,
    ::testing::Values(
        QuellFehler{"KopfFehlt", "Hallo\n0000:01", m::kFormatFehlt, -1, ""},
        QuellFehler{"LeereErsteZeile", "\n.Format=Hex\n0000:01", m::kFormatFehlt, -1, ""},
        QuellFehler{"KopfUnbekannt", ".Format=Oct\n0000:01", m::kFormatUnbekannt, -1, ""},
        // The same text stands on line 2: the failing line 4 is the one selected.
        QuellFehler{"DoppelteZeile", ".Format=Hex\n0001:FF\n0002:01\n0001:FF", m::kAdresseVerwendet,
                    3, "0001:FF"},
        QuellFehler{"Notation", ".Format=Dez\n\n0003:300\n0004:1", m::kGroesserAlsByte, 2,
                    "0003:300"},
        QuellFehler{"OhneDoppelpunkt", ".Format=Bin\n 0001\n0001\n0010:1", kZeile3, 2, "0001"},
        QuellFehler{"AdresseFehlt", ".Format=Hex\n0100:01", m::kAdresseFehlt, 1, "0100:01"},
        // SELF hands the origin directive over upper-cased; the line is selected as it stands.
        QuellFehler{"SelfOrigin", ".FORMAT=SELF\n$01\n.org$1g", m::kKeinHexOrigin, 2, ".org$1g"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Befehlstest, BrennenMitLeeremEditor) {
  Starten(Abbild(256, 0xFF));
  Box box;
  answer_box(box, QMessageBox::Ok);

  Klicken("Command_Brennen");

  EXPECT_EQ(box.gezeigt, 1);
  EXPECT_EQ(box.text, U(m::kKeineDatenBrennen));
  EXPECT_EQ(box.titel, "ZUB");
  EXPECT_EQ(box.knoepfe, QMessageBox::Ok);
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_FALSE(Vorhanden("zubf.tmp"));
  EXPECT_TRUE(schreibzugriffe_.empty());
  EXPECT_TRUE(pointer_normal());
  EXPECT_EQ(piepser_, 0);
}

TEST_F(Befehlstest, BrennenOhneAdapter) {
  SimOptions ohne;
  ohne.adapter_present = false;
  Starten(Abbild(256, 0xFF), ohne);
  Text(".Format=Hex\n0000:01");

  Klicken("Command_Brennen");

  EXPECT_TRUE(fenster_->fehleranzeige().adapter_error_visible());
  EXPECT_FALSE(fenster_->fehleranzeige().chip_error_visible());
  EXPECT_EQ(Chip(), Abbild(256, 0xFF));
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_TRUE(pointer_arrow());
  EXPECT_FALSE(Vorhanden("zubf.tmp"));
}

// What a Burn of a 24C02 reads before its walk writes: the type check's first 32 bytes and the
// backup of all 256.
constexpr int kVorDemWalk = 32 + 256;

TEST_F(Befehlstest, BrennenChipVerstummt) {
  SimOptions tot;
  tot.dead_after_bytes = kVorDemWalk + 5;
  Starten(Abbild(256, 0xFF), tot);
  Text(".Format=Hex\n0:01\n1:02\n2:03\n3:04\n4:05\n5:06\n6:07\n7:08");

  Klicken("Command_Brennen");

  EXPECT_TRUE(fenster_->fehleranzeige().chip_error_visible());
  // The bytes before the failure stay written, the rest keeps its old content.
  EXPECT_EQ(Chip(), Abbild(256, 0xFF, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}));
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_TRUE(pointer_normal());
}

// A chip that stops answering while it is checked or kept gets nothing written, and no backup
// stands for a content that was not read whole.
class VerstummtVorDemSchreiben : public Befehlstest, public ::testing::WithParamInterface<int> {};

TEST_P(VerstummtVorDemSchreiben, NichtsGeschrieben) {
  SimOptions tot;
  tot.dead_after_bytes = GetParam();
  Starten(Abbild(256, 0xFF), tot);
  Text(".Format=Hex\n0:01");
  fenster_->set_data_changed(false);

  Klicken("Command_Brennen");

  EXPECT_TRUE(fenster_->fehleranzeige().chip_error_visible());
  EXPECT_EQ(Chip(), Abbild(256, 0xFF));
  EXPECT_TRUE(BackupStore(dir_ / "zustand" / "zub" / "backups").liste().empty());
  EXPECT_FALSE(Balken()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(ImTypOderInDerSicherung, VerstummtVorDemSchreiben,
                         ::testing::Values(5, kVorDemWalk - 1));

TEST_F(Befehlstest, OffenesFehlerfensterStopptBrennenVorDemErstenByte) {
  Starten(Abbild(256, 0xFF));
  fenster_->fehleranzeige().show_chip_error();
  Text(".Format=Hex\n0000:01");
  sim_->clear_trace();

  Klicken("Command_Brennen");

  EXPECT_EQ(Chip(), Abbild(256, 0xFF));
  EXPECT_EQ(kompakt(sim_->trace()), "");
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
}

// A Fehler_Fenster still open from an earlier probe ends the command after the probe, even
// though the adapter answers now.
TEST_F(Befehlstest, OffenesBrennerFensterStopptBrennenNachDerProbe) {
  Starten(Abbild(256, 0xFF));
  fenster_->fehleranzeige().show_adapter_error();
  Text(".Format=Hex\n0000:01");
  sim_->clear_trace();

  Klicken("Command_Brennen");

  EXPECT_EQ(Chip(), Abbild(256, 0xFF));
  EXPECT_EQ(kompakt(sim_->trace()), "");
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_TRUE(pointer_arrow());
}

TEST_F(Befehlstest, BrennenOhneSchreibbareZwischendatei) {
  Starten(Abbild(256, 0xFF));
  std::filesystem::create_directories(dir_ / "zubf.tmp" / "belegt");
  Text(".Format=Hex\n0000:01");
  Box box;
  answer_box(box, QMessageBox::Ok);

  Klicken("Command_Brennen");

  EXPECT_EQ(box.gezeigt, 1);
  EXPECT_TRUE(box.text.startsWith(U(m::kZwischendateiNichtGeschrieben))) << box.text.toStdString();
  EXPECT_EQ(Chip(), Abbild(256, 0xFF));
  EXPECT_TRUE(schreibzugriffe_.empty());
  EXPECT_FALSE(Label()->isVisible());
  EXPECT_TRUE(pointer_normal());
}

}  // namespace
}  // namespace zub::test

namespace zub::test {
namespace {

// A write-protected chip acknowledges every byte and stores none: the check after the burn
// names the first difference in the caption, with a beep.
TEST_F(Befehlstest, BrennenAufSchreibgeschuetztenChip) {
  SimOptions wp;
  wp.write_protected = true;
  Starten(Abbild(256, 0xFF), wp);
  Text(".Format=Hex\n0000:00\n0010:41");
  fenster_->set_data_changed(false);

  Klicken("Command_Brennen");

  EXPECT_EQ(Chip(), Abbild(256, 0xFF));
  EXPECT_EQ(Label()->text(),
            QString::fromUtf8(
                "Prüffehler an Adresse 0000h: 00h erwartet, FFh gelesen; 256 Bytes weichen ab !"));
  EXPECT_TRUE(Label()->isVisible());
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_EQ(piepser_, 1);
  EXPECT_TRUE(pointer_normal());
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
  // The next command goes as usual.
  EXPECT_TRUE(Knopf("Command_Brennen")->isEnabled());
}

// A chip that takes the burn but no longer answers for the check: IC_Fehler, as for any byte.
TEST_F(Befehlstest, PruefenOhneAntwortZeigtIcFehler) {
  SimOptions tot;
  tot.dead_after_bytes = kVorDemWalk + 256;
  Starten(Abbild(256, 0xFF), tot);
  Text(".Format=Hex\n0000:01");
  Klicken("Command_Brennen");
  EXPECT_EQ(Chip(), Abbild(256, 0, {{0, 1}}));
  EXPECT_TRUE(fenster_->fehleranzeige().chip_error_visible());
}

}  // namespace
}  // namespace zub::test
