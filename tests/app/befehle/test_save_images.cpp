// SPDX-License-Identifier: GPL-3.0-or-later
// Save writes the editor's bytes as an image for another tool: the dialog's entries after the
// listings' own write a memory image, Intel HEX or S-records, in the form of `zub read --format`.
// Each reads back, by our readers and by srec_cat, to the bytes the listing gives; a name typed
// without an extension gets the entry's first, and a listing with an error writes nothing.
#include <QComboBox>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "source/abbild.h"
#include "source/formate.h"
#include "source/listing.h"
#include "source/quelltext.h"
#include "tests/app/befehle/befehl_test.h"
#include "tests/support/dateien.h"
#include "tests/support/sprache.h"

namespace zub::test {
namespace {

const QString kAbbild = QStringLiteral("Speicherabbild (*.img *.rom)");
const QString kIntelHex = QStringLiteral("Intel-HEX (*.ihx *.ihex)");
const QString kSRecord = QStringLiteral("S-Record (*.srec *.s19 *.s28 *.s37)");
const QString kHexadezimal = QStringLiteral("Hexadezimaldatei (*.hex)");

// A 24C02 with every value somewhere, 00h and FFh among them.
std::vector<uint8_t> Muster() {
  std::vector<uint8_t> bild(256);
  for (std::size_t i = 0; i < bild.size(); ++i)
    bild[i] = static_cast<uint8_t>(i * 37 + 11);
  return bild;
}

std::string Roh(const std::vector<uint8_t>& v) {
  return {reinterpret_cast<const char*>(v.data()), v.size()};
}

class SaveImages : public Befehlstest {
 protected:
  // The window with a Hex listing of Muster() in the editor, as Read leaves it.
  void Listing() {
    Starten(Abbild(256, 0xFF), {}, "24C02", "Hex");
    listing_ = write_listing(Muster(), "24C02", "Hex");
    fenster_->load_editor(listing_);
  }

  // Saves under the dialog's entry `eintrag`, chosen as the user does with the arrow keys in the
  // list of file types, with `name` typed into the name field. An overwrite question the dialog
  // asks is answered with `antwort` (its text goes to frage); a dialog still open after that is
  // cancelled. The dialog's entries go to eintraege.
  void save_under(const QString& eintrag, const std::string& name,
                  QMessageBox::StandardButton antwort = QMessageBox::NoButton,
                  Box* frage = nullptr) {
    ++erwartet_;
    bool gekommen = false;
    QTimer::singleShot(5, waechter_, [this, eintrag, name, antwort, frage, &gekommen] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      gekommen = true;
      --erwartet_;
      eintraege_ = d->nameFilters();
      auto* typen = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      for (int i = 0; i < typen->count() && typen->currentText() != eintrag; ++i)
        QTest::keyClick(typen, Qt::Key_Down);
      EXPECT_EQ(typen->currentText(), eintrag);
      d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
          ->setText(QString::fromStdString((dir_ / name).string()));
      if (frage) answer_box(*frage, antwort);
      static_cast<QDialog*>(d)->accept();
      if (d->isVisible()) d->reject();
    });
    Klicken("Command_Speichern");
    if (!gekommen) {
      --erwartet_;
      ADD_FAILURE() << "no file dialog came";
    }
  }

  std::string listing_;
  QStringList eintraege_;
};

// The three images of the listing's bytes, each typed with and without its extension: the same
// bytes `zub read --format` writes, read back to the listing's bytes by our own reader.
TEST_F(SaveImages, EachImageEntryWritesTheListingsBytes) {
  Listing();
  const std::vector<uint8_t> bild = Muster();
  const std::vector<Bereich> alle = all_addresses(bild.size());
  struct Fall {
    const QString& eintrag;
    const char* eingabe;  // typed into the name field
    const char* datei;    // the file written
    const char* format;   // as --format names it
  };
  const Fall faelle[] = {
      {kAbbild, "x.img", "x.img", "raw"},     {kIntelHex, "x.ihx", "x.ihx", "ihex"},
      {kSRecord, "x.srec", "x.srec", "srec"}, {kAbbild, "y", "y.img", "raw"},
      {kIntelHex, "y", "y.ihx", "ihex"},      {kSRecord, "y", "y.srec", "srec"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.eingabe + std::string(" ") + f.format);
    save_under(f.eintrag, f.eingabe);
    ASSERT_TRUE(Vorhanden(f.datei));
    const std::string datei = lesen(dir_ / f.datei);
    EXPECT_EQ(datei, write_data(bild, alle, "24C02", f.format));
    const AbbildErgebnis e = read_input(datei, "24C02", *find_input_kind(f.format));
    ASSERT_FALSE(e.fehler);
    EXPECT_EQ(std::vector<uint8_t>(e.abbild.daten.begin(), e.abbild.daten.begin() + 256), bild);
    EXPECT_EQ(e.abbild.belegte_bytes(), 256u);
    // The editor keeps the listing; its bytes are now in a file.
    EXPECT_EQ(fenster_->editor_bytes(), listing_);
    EXPECT_FALSE(fenster_->Daten_Geaendert());
  }
  EXPECT_EQ(lesen(dir_ / "x.img"), Roh(bild));
  EXPECT_TRUE(lesen(dir_ / "x.ihx").starts_with(":10000000"));
  EXPECT_NE(lesen(dir_ / "x.srec").find("\r\nS1130000"), std::string::npos);
  EXPECT_FALSE(Vorhanden("y") || Vorhanden("y.txt"));
  EXPECT_EQ(eintraege_,
            QStringList({QStringLiteral("Textdatei (*.txt)"), QStringLiteral("EEPromdatei (*.eep)"),
                         kHexadezimal, kAbbild, kIntelHex, kSRecord}));
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// srec_cat, a tool of its own, turns each saved file into the same raw bytes.
TEST_F(SaveImages, SrecCatReadsTheSavedFilesToTheSameBytes) {
  if (std::system("command -v srec_cat >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "srec_cat is not installed (Debian package srecord, installed by "
                    "scripts/install-deps.sh): the comparison with it is skipped";
  Listing();
  struct Fall {
    const QString& eintrag;
    const char* datei;
    const char* art;  // srec_cat's name for the kind of file
  };
  const Fall faelle[] = {{kAbbild, "x.img", "-binary"},
                         {kIntelHex, "x.ihx", "-intel"},
                         {kSRecord, "x.srec", "-motorola"}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.datei);
    save_under(f.eintrag, f.datei);
    const std::string aus = (dir_ / "aus.bin").string();
    const std::string befehl = "srec_cat " + (dir_ / f.datei).string() + " " + f.art + " -o " +
                               aus + " -binary 2>" + (dir_ / "fehler.txt").string();
    ASSERT_EQ(std::system(befehl.c_str()), 0) << befehl << "\n" << lesen(dir_ / "fehler.txt");
    EXPECT_EQ(lesen(aus), Roh(Muster()));
  }
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// The listing entries write the editor's text as before: x.hex under Hexadezimaldatei is the
// listing, not Intel HEX; a name without an extension still gets ".txt".
TEST_F(SaveImages, TheListingEntriesStillWriteTheListing) {
  Listing();
  save_under(kHexadezimal, "x.hex");
  EXPECT_EQ(lesen(dir_ / "x.hex"), listing_);
  save_under(kHexadezimal, "z");
  EXPECT_EQ(lesen(dir_ / "z.txt"), listing_);
  EXPECT_FALSE(Vorhanden("z.img"));
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// A listing with an error: the caption Burn shows, with its beep and the line marked, and no
// file.
TEST_F(SaveImages, AListingWithAnErrorWritesNothing) {
  Listing();
  QString text = Editor()->toPlainText();
  const QString falsch = QStringLiteral("0005:ZZ");
  text.replace(
      QRegularExpression(QStringLiteral("^0005:[0-9A-F]{2}"), QRegularExpression::MultilineOption),
      falsch);
  ASSERT_TRUE(text.contains(falsch));
  Text(text);
  for (const QString& eintrag : {kAbbild, kIntelHex, kSRecord}) {
    SCOPED_TRACE(eintrag.toStdString());
    piepser_ = 0;
    save_under(eintrag, "x");
    EXPECT_FALSE(Vorhanden("x") || Vorhanden("x.img") || Vorhanden("x.ihx") || Vorhanden("x.srec"));
    EXPECT_EQ(Label()->text(), "Dies ist kein gültiger Hexadezimalwert !");
    EXPECT_TRUE(Label()->isVisible());
    EXPECT_EQ(Editor()->textCursor().selectedText(), falsch);
    EXPECT_EQ(piepser_, 1);
    EXPECT_TRUE(fenster_->Daten_Geaendert());
    EXPECT_TRUE(pointer_normal());
  }
  // Burn of the same text says the same.
  const QString gesagt = Label()->text();
  Label()->hide();
  Klicken("Command_Brennen");
  EXPECT_EQ(Label()->text(), gesagt);
  EXPECT_EQ(Chip(), Abbild(256, 0xFF));
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// An existing file is replaced only after the dialog's question, which names the file with the
// extension the entry added.
TEST_F(SaveImages, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
  Listing();
  for (const auto antwort : {QMessageBox::No, QMessageBox::Yes}) {
    SCOPED_TRACE(antwort);
    schreiben(dir_ / "x.ihx", "alt");
    Box frage;
    // The file dialog's own question comes and goes inside its accept(); the guard stands aside
    // meanwhile, as it does for every box a test answers.
    ++erwartet_;
    save_under(kIntelHex, "x", antwort, &frage);
    --erwartet_;
    EXPECT_EQ(frage.gezeigt, 1);
    EXPECT_TRUE(frage.text.startsWith(QStringLiteral("x.ihx"))) << frage.text.toStdString();
    EXPECT_EQ(lesen(dir_ / "x.ihx"), antwort == QMessageBox::Yes
                                         ? write_data(Muster(), all_addresses(256), "24C02", "ihex")
                                         : "alt");
    EXPECT_FALSE(Vorhanden("x") || Vorhanden("x.txt"));
  }
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// In English the entries are English; a name without an extension still gets the entry's first.
TEST_F(SaveImages, TheEnglishEntriesWriteTheSameFiles) {
  EnglishTexts en;
  Listing();
  save_under(QStringLiteral("S-record (*.srec *.s19 *.s28 *.s37)"), "e");
  EXPECT_EQ(lesen(dir_ / "e.srec"), write_data(Muster(), all_addresses(256), "24C02", "srec"));
  EXPECT_EQ(eintraege_,
            QStringList({QStringLiteral("Text file (*.txt)"), QStringLiteral("EEPROM file (*.eep)"),
                         QStringLiteral("Hexadecimal file (*.hex)"),
                         QStringLiteral("Memory image (*.img *.rom)"),
                         QStringLiteral("Intel HEX (*.ihx *.ihex)"),
                         QStringLiteral("S-record (*.srec *.s19 *.s28 *.s37)")}));
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

}  // namespace
}  // namespace zub::test
