// SPDX-License-Identifier: GPL-3.0-or-later
// The info window, the help page, and the two error windows of the programmer.
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

#include "app/fehler_fenster.h"
#include "app/help_page.h"
#include "app/info_fenster.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "drivers/driver.h"
#include "operations/burn_plan.h"
#include "tests/app/hilfen.h"

namespace zub::test {
namespace {

// Q turns a std::string_view into a QString by reading its bytes as UTF-8, with the explicit size
// so no terminating zero is needed; the message constants and table names are compared through it.
QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Fixture for the info and help windows: each test gets the standard ZUB.ini in its directory, and
// starts the window itself with Starten.
class Fenster : public Fenstertest {
 protected:
  void SetUp() override {
    Fenstertest::SetUp();
    // Written before any test calls Starten, so the window reads the kStandardIni settings when it
    // starts.
    Schreiben(dir_ / "ZUB.ini", Ini(kStandardIni));
  }
  // Presses the left mouse button on the toolbar QToolButton with that object name.
  void Klick(const char* knopf) { QTest::mouseClick(Kind<QToolButton>(knopf), Qt::LeftButton); }
};

// Opens the info window once per click target and checks that one click anywhere hides it; the
// empty name stands for the window's own surface.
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
    // An empty name (first character zero) targets the info window itself; any other name targets
    // the child with that object name.
    QWidget* w = *ziel ? Kind<QWidget>(ziel, info) : info;
    // The surface: a spot that no label covers.
    const QPoint wo = *ziel ? w->rect().center() : QPoint(info->width() - 3, info->height() - 3);
    // The position is in the target's own coordinates, so a label is hit at its centre and the
    // window near its bottom right corner.
    QTest::mouseClick(w, Qt::LeftButton, {}, wo);
    EXPECT_FALSE(info->isVisible());
    EXPECT_TRUE(info->isHidden());
    // After the click the main window hands out no info window, so the next pass of the loop opens
    // a fresh one; on failure the old pointer is printed.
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
  // Label9 keeps this place, which its long two-part text needs.
  EXPECT_EQ(info->Label9->geometry(), QRect(0, 72, 233, 57));
}

// The images of the help page: the names of the pictures its text holds.
QStringList Bilder(const QTextDocument& doc) {
  QStringList namen;
  // Walks every block and every fragment in it; each fragment with an image format adds its name,
  // the image URL, so an image shown twice appears twice in the list.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        namen << it.fragment().charFormat().toImageFormat().name();
  return namen;
}

// Fixture for the help page, adding helpers that drive its find field the way a user does.
class Hilfe : public Fenster {
 protected:
  // Uses EXPECT_NE because gtest's ASSERT macros can only stand in functions that return void.
  app::Instruction_Set& Oeffnen() {
    Starten();
    Klick("Command_Hilfe");
    app::Instruction_Set* hilfe = fenster_->instruction_set();
    EXPECT_NE(hilfe, nullptr);
    return *hilfe;
  }
  // Types text into the find field as a user does, then presses Enter (with Shift, backwards).
  static void Suchen(app::Instruction_Set& hilfe, const QString& text) {
    // Focus and selectAll make the typed text replace what the field held; keyClicks sends one key
    // event per character, so the search runs as the text is typed.
    hilfe.find_field->setFocus();
    hilfe.find_field->selectAll();
    QTest::keyClicks(hilfe.find_field, text);
  }
  // Return in the find field looks for the next place; with Qt::ShiftModifier it looks backwards.
  static void Enter(app::Instruction_Set& hilfe, Qt::KeyboardModifiers mit = Qt::NoModifier) {
    QTest::keyClick(hilfe.find_field, Qt::Key_Return, mit);
  }
  // The text the help page's cursor has selected, that is, what the find marked.
  static QString Auswahl(const app::Instruction_Set& hilfe) {
    return hilfe.help_text->textCursor().selectedText();
  }
  // The selection's start as a character position in the document, comparable with indexOf on
  // toPlainText.
  static int Stelle(const app::Instruction_Set& hilfe) {
    return hilfe.help_text->textCursor().selectionStart();
  }
};

// Checks the help window's look and that its text is built from the program's own tables, so a new
// IC type or connection shows up on the page by itself.
TEST_F(Hilfe, ShowsTodaysProgramFromItsTables) {
  app::Instruction_Set& hilfe = Oeffnen();
  EXPECT_TRUE(hilfe.isVisible());
  EXPECT_EQ(hilfe.windowTitle(), "ZUB Kurzbeschreibung zur Dateneingabe und Hardware");
  EXPECT_EQ(hilfe.size(), QSize(789, 521));
  EXPECT_EQ(hilfe.palette().color(QPalette::Window), QColor(224, 224, 224));
  // In the plain text each table cell ends with a line break, which is why the expected rows below
  // are joined with '\n'.
  const QString text = hilfe.help_text->toPlainText();

  // For each entry of kIcTypen the four cells must follow one another, e.g. name, then bytes, page
  // size and word_bytes, each on its own line.
  for (const IcTyp& t : kIcTypen) {
    SCOPED_TRACE(t.name);
    // Name, bytes, page and address bytes, one row of the table.
    EXPECT_TRUE(text.contains(Q(t.name) + QLatin1Char('\n') + QString::number(t.bytes) +
                              QLatin1Char('\n') + QString::number(t.page_size) + QLatin1Char('\n') +
                              QString::number(t.word_bytes) + QLatin1Char('\n')));
  }
  // The same check for both connection tables: the name and its text as two lines in a row.
  for (const auto& tabelle : {anschluss_hilfe(), anschluss_optionen()})
    for (const AnschlussText& a : tabelle) {
      SCOPED_TRACE(a.name);
      EXPECT_TRUE(text.contains(Q(a.name) + QLatin1Char('\n') + Q(a.text) + QLatin1Char('\n')));
    }
  EXPECT_TRUE(text.contains(Q(speed_help())));
  // The five notations by their first line, those Read writes with the name of their format.
  for (const QString& zeile :
       {QStringLiteral(".FORMAT=HEX\nHex\nAdresse und Wert hexadezimal (0000:FF)\n"),
        QStringLiteral(".FORMAT=DEZ\nDez\nAdresse und Wert dezimal (0000:255)\n"),
        QStringLiteral(".FORMAT=BIN\nBin\nAdresse und Wert als Bitfolge "
                       "(000000000000:11111111)\n"),
        QStringLiteral(".FORMAT=ASCII\nASCII\nAdresse dezimal, ein Zeichen (0000:\"A\")\n"),
        QStringLiteral(".FORMAT=SELF\n–\nFreie Form ohne Adressen"),
        // Open's files of other tools.
        QStringLiteral("raw: Rohdaten: die Bytes des Chips, ab Adresse 0\n"),
        QStringLiteral("ihex: Intel-HEX, 16 Bytes je Zeile\n"),
        QStringLiteral("srec: Motorola S-Records\n")})
    EXPECT_TRUE(text.contains(zeile)) << zeile.toStdString();
  // "text" is a kind of file of the command line, not one Open tells apart.
  EXPECT_FALSE(text.contains(QStringLiteral("text: Quelltext mit")));
  for (const QString& taste :
       {QStringLiteral("Strg+L\nE²Prom lesen\n"), QStringLiteral("Strg+B\nE²Prom brennen\n"),
        QStringLiteral("Strg+O\nDatei Öffnen\n"), QStringLiteral("Strg+S\nDatei Speichern\n"),
        QStringLiteral("Strg+,\nOptionen\n"), QStringLiteral("Strg+P\nE²Prom prüfen\n"),
        QStringLiteral("Strg+Umschalt+B\nNur genannte Adressen brennen\n")})
    EXPECT_TRUE(text.contains(taste)) << taste.toStdString();
  // Every shortcut a toolbar button has is on the page.
  for (QToolButton* k : fenster_->findChildren<QToolButton*>()) {
    // Buttons without a shortcut are skipped; only those with a key sequence must be listed.
    if (k->shortcut().isEmpty()) continue;
    // PortableText gives e.g. "Ctrl+L"; the page writes German key names, so "Ctrl+" becomes
    // "Strg+".
    const QString taste =
        k->shortcut().toString(QKeySequence::PortableText).replace("Ctrl+", "Strg+");
    EXPECT_TRUE(text.contains(taste + '\n')) << k->objectName().toStdString();
  }
  EXPECT_TRUE(text.contains(
      QStringLiteral("Vor jedem Brennen und jedem Löschen liest das Fenster den ganzen Chip")));
  // The page names the backup directory's actual path.
  EXPECT_TRUE(text.contains(QString::fromStdString(backups_dir().string())));
  EXPECT_TRUE(text.contains(QStringLiteral("zub burn --patch DATEI")));
  EXPECT_TRUE(text.contains(QStringLiteral("„Erkennen“ im Rahmen „IC Typ“")));

  // The circuit picture, from the path the window found, in the section on the parallel port.
  const QString url = QUrl::fromLocalFile(fenster_->Bildpfad()).toString();
  // Exactly one image is on the page, the one from the path the window found.
  EXPECT_EQ(Bilder(*hilfe.help_text->document()), QStringList{url});
  // The document resolves the image by that same URL; a wrong path would give a null QImage and
  // fail the size check.
  const QImage bild = hilfe.help_text->document()
                          ->resource(QTextDocument::ImageResource, QUrl(url))
                          .value<QImage>();
  EXPECT_EQ(bild.size(), QSize(761, 1083));
  // With the picture present, the missing-picture message is absent.
  EXPECT_FALSE(text.contains(Q(meldung::kInstructionsFehlt)));
}

// Calls help_page_html directly, without a window, to check what the page does with the text it
// quotes.
TEST_F(Hilfe, PageEscapesWhatItQuotes) {
  // A picture path with the characters HTML gives a meaning: the page still names that file.
  const QString pfad = QStringLiteral("/tmp/a&b \"c\" <d>.gif");
  QTextDocument doc;
  doc.setHtml(app::help_page_html(pfad));
  // The image name survives HTML parsing unchanged, so &, quotes and angle brackets in the path
  // were escaped and did not break the markup.
  EXPECT_EQ(Bilder(doc), QStringList{QUrl::fromLocalFile(pfad).toString()});
  EXPECT_TRUE(
      doc.toPlainText().contains(QStringLiteral("Adresse dezimal, ein Zeichen (0000:\"A\")")));

  // Without a picture the page says it is missing where the picture would be.
  doc.setHtml(app::help_page_html(QString()));
  // An empty path gives a page with no image at all.
  EXPECT_TRUE(Bilder(doc).isEmpty());
  EXPECT_TRUE(doc.toPlainText().contains(Q(meldung::kInstructionsFehlt)));
}

TEST_F(Hilfe, FindFieldSelectsTheWordAndGoesRound) {
  app::Instruction_Set& hilfe = Oeffnen();
  const QString text = hilfe.help_text->toPlainText();
  // The first two places of the word; the assertion makes sure there are at least two, or the
  // stepping and wrapping below would prove nothing.
  const int erste = text.indexOf(QStringLiteral("Sicherung"));
  const int zweite = text.indexOf(QStringLiteral("Sicherung"), erste + 1);
  ASSERT_GE(zweite, 0);

  // Typing finds the first place at once; Enter the next one.
  Suchen(hilfe, QStringLiteral("Sicherung"));
  EXPECT_EQ(Auswahl(hilfe), "Sicherung");
  EXPECT_EQ(Stelle(hilfe), erste);
  Enter(hilfe);
  EXPECT_EQ(Auswahl(hilfe), "Sicherung");
  EXPECT_EQ(Stelle(hilfe), zweite);
  Enter(hilfe, Qt::ShiftModifier);
  EXPECT_EQ(Stelle(hilfe), erste);
  // Backwards from the first place goes round to the last.
  Enter(hilfe, Qt::ShiftModifier);
  // Going backwards from the first place wraps round to the last place in the text.
  EXPECT_EQ(Stelle(hilfe), text.lastIndexOf(QStringLiteral("Sicherung")));
  Enter(hilfe);
  EXPECT_EQ(Stelle(hilfe), erste);
  // While places are found the status line stays empty.
  EXPECT_EQ(hilfe.find_status->text(), "");

  // Strg+C copies what the find selected.
  QApplication::clipboard()->clear();
  // Ctrl+C on the page copies the selection the find made, not the find field's text.
  QTest::keyClick(hilfe.help_text, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "Sicherung");

  // A word the page does not hold: said so as it is typed, and the selection stays on what was
  // found of it, at Enter too.
  Suchen(hilfe, QStringLiteral("Sicherungsband"));
  // The status says so as soon as the typed text stops matching, before Enter.
  EXPECT_EQ(hilfe.find_status->text(), "nicht gefunden");
  EXPECT_EQ(Auswahl(hilfe), "Sicherung");
  EXPECT_EQ(Stelle(hilfe), erste);
  Enter(hilfe);
  EXPECT_EQ(hilfe.find_status->text(), "nicht gefunden");
  EXPECT_EQ(Auswahl(hilfe), "Sicherung");
  EXPECT_EQ(Stelle(hilfe), erste);

  // Strg+F goes to the find field from the page.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&hilfe));
  // The page takes the focus first so that Ctrl+F arrives at it; the window had to be active, or
  // focus changes would not take effect.
  hilfe.help_text->setFocus();
  QTest::keyClick(hilfe.help_text, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(hilfe.find_field->hasFocus());
}

TEST_F(Hilfe, OpenedAgainItStartsAtTheTop) {
  app::Instruction_Set& hilfe = Oeffnen();
  QScrollBar* bar = hilfe.help_text->verticalScrollBar();
  // The page must be long enough to scroll, or the check at the end could not fail.
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  hilfe.close();
  Klick("Command_Hilfe");
  app::Instruction_Set* neu = fenster_->instruction_set();
  ASSERT_NE(neu, nullptr);
  // Whether the window is new or reused, reopening it shows the top of the page.
  EXPECT_EQ(neu->help_text->verticalScrollBar()->value(), 0);
}

TEST_F(Fenster, InstructionsWithoutPictureWarnOncePerOpening) {
  bilder_ = dir_;  // no Insructions.gif there
  Starten();
  // Two openings in a row: the warning must come each time, not only the first.
  for (int mal = 0; mal < 2; ++mal) {
    QString text, titel;
    QMessageBox::Icon symbol = QMessageBox::NoIcon;
    int boxen = 0;
    // Every widget that appears is passed in; anything that is not a message box goes to
    // Wegraeumen, and the box is counted, read and closed with OK.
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
    // Exactly one box per opening.
    EXPECT_EQ(boxen, 1);
    EXPECT_EQ(text, Q(meldung::kInstructionsFehlt));
    EXPECT_EQ(titel, "ZUB");
    EXPECT_EQ(symbol, QMessageBox::Warning);
    app::Instruction_Set* hilfe = fenster_->instruction_set();
    ASSERT_NE(hilfe, nullptr);
    EXPECT_TRUE(hilfe->isVisible());
    // The text is all there; where the picture would be, the page says it is missing.
    EXPECT_TRUE(Bilder(*hilfe->help_text->document()).isEmpty());
    const QString seite = hilfe->help_text->toPlainText();
    EXPECT_TRUE(seite.contains(Q(meldung::kInstructionsFehlt)));
    EXPECT_TRUE(seite.contains(QStringLiteral("Tastenkürzel")));
    // Closed so the next pass opens the help again and meets the warning anew.
    hilfe->close();
  }
}

// Fixture for the two error windows: the window is started, the port addresses are set, and the
// recorded accesses are cleared so each test sees only what the error display does.
class Fehlerfenster : public Fenster {
 protected:
  void SetUp() override {
    Fenster::SetUp();
    Starten();
    ParallelPortState& zustand = fenster_->hardware().parallel_port()->state();
    zustand.Daten_Port = 888;
    zustand.Status_Port = 889;
    zustand.Steuer_Port = 890;
    // Cleared after Starten, which may itself touch the port.
    port_.zugriffe.clear();
    shape_ = Kind<QWidget>("Shape_Fortschritt");
    // Shown so the tests can see the error display hide it.
    shape_->show();
  }
  QWidget* shape_ = nullptr;
};

TEST_F(Fehlerfenster, FehlerFensterPutsTheLinesAtRestAndBeeps) {
  app::Fehleranzeige& f = fenster_->fehleranzeige();
  EXPECT_FALSE(f.adapter_error_visible());
  f.show_adapter_error();
  EXPECT_TRUE(f.adapter_error_visible());
  // Two writes: 0 to the data port 888, then 1 to the control port 890; the status port 889 is not
  // touched.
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
  // No modal widget is active, so the error window does not block the main window.
  EXPECT_FALSE(QApplication::activeModalWidget());  // modeless

  QTest::mouseClick(w->Command_OK, Qt::LeftButton);
  EXPECT_FALSE(f.adapter_error_visible());
  // Still only the two writes from showing it.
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

// With data and control port at zero no port has been found yet: nothing is written, but the beep
// still sounds.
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
