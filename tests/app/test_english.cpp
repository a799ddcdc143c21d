// SPDX-License-Identifier: GPL-3.0-or-later
// The window in English: the toolbar's tooltips, the options' captions, the help page and the
// info window; and the language choice of the options, kept in ZUB.ini for the next start.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include "app/help_page.h"
#include "app/info_fenster.h"
#include "app/masse.h"
#include "app/option_fenster.h"
#include "common/einstellungen.h"
#include "common/meldungen.h"
#include "tests/app/hilfen.h"
#include "tests/support/ausfuehren.h"
#include "tests/support/sprache.h"
#include "tests/support/temp_dir.h"

namespace zub::test {
namespace {

QString U(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The caption a control shows: a label's or button's text, a frame's title.
QString caption(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* k = qobject_cast<QAbstractButton*>(w)) return k->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  return QStringLiteral("<no caption>");
}

// A window of its own directory whose ZUB.ini names the parallel port: no options at the start.
class EnglishWindow : public Fenstertest {
 protected:
  app::Main_Fenster& StartenMitBrenner() {
    std::vector<std::string> ini = kStandardIni;
    ini.push_back("Brenner = parport");
    Schreiben(dir_ / "ZUB.ini", Ini(ini));
    return Starten();
  }
  app::Option_Fenster* Optionen() {
    QTest::mouseClick(Kind<QToolButton>("Command_Optionen"), Qt::LeftButton);
    app::Option_Fenster* o = fenster_->option_fenster();
    EXPECT_NE(o, nullptr);
    return o;
  }
};

TEST_F(EnglishWindow, TheToolbarsTooltips) {
  EnglishTexts en;
  StartenMitBrenner();
  EXPECT_EQ(fenster_->windowTitle(), "ZUB");
  const std::pair<const char*, QString> tips[] = {
      {"Command_Lesen", "Read EEPROM (Ctrl+L)"},
      {"Command_Brennen",
       "Burn EEPROM (Ctrl+B)\n" + U(meldung::kNurGenannteBrennen) + " (Ctrl+Shift+B)"},
      {"Command_Öffnen", "Open file (Ctrl+O)"},
      {"Command_Speichern", "Save file (Ctrl+S)"},
      {"Command_Optionen", "Options (Ctrl+,)"},
      {"Command_Hilfe", "Quick guide"},
      {"Command_Info", "Info"},
      {"verify_button", "Verify EEPROM (Ctrl+P)"},
      {"erase_button", "Erase EEPROM"},
  };
  for (const auto& [name, tip] : tips)
    EXPECT_EQ(Kind<QToolButton>(name)->toolTip(), tip) << name;
  // The help page's list of shortcuts names the keys as an English keyboard does.
  const std::vector<app::Main_Fenster::Shortcut> tasten = app::Main_Fenster::shortcuts();
  ASSERT_GE(tasten.size(), 3u);
  EXPECT_EQ(tasten[0].keys, "Ctrl+L");
  EXPECT_EQ(tasten[0].text, "Read EEPROM");
  EXPECT_EQ(tasten[2].keys, "Ctrl+Shift+B");
}

TEST_F(EnglishWindow, TheOptionsCaptions) {
  EnglishTexts en;
  StartenMitBrenner();
  app::Option_Fenster* o = Optionen();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->windowTitle(), "ZUB Options");
  const std::pair<const char*, QString> beschriftungen[] = {
      {"Frame3", "Chip type"},
      {"Option_24C02", "24C02       256 bytes"},
      {"Option_24C1024", "24C1024 131072 bytes"},
      {"detect_button", "Detect"},
      {"Frame2", "Device code"},
      {"Label4", "Look up the device code in the chip's data sheet if needed."},
      {"Label2", "The programmer ties the address bits low."},
      {"Frame1_0", "Parallel port"},
      {"Option_LPT1", "LPT1            Dec.888"},
      {"Option_Andere", "Other"},
      {"Frame1_1", "Format of the EEPROM listing"},
      {"Option_Dezimal", "Decimal"},
      {"Option_Hexadezimal", "Hexadecimal"},
      {"Option_Binär", "Binary"},
      {"Option_ASCII", "ASCII"},
      {"programmer_frame", "Programmer"},
      {"close_button", "Close"},
      {"language_label", "Language:"},
      {"language_note", "from the next start"},
  };
  for (const auto& [name, text] : beschriftungen)
    EXPECT_EQ(caption(Kind<QWidget>(name, o)), text) << name;
  EXPECT_EQ(o->detect_button->toolTip(),
            "Detect the chip in the programmer by reading (nothing is written)");
  EXPECT_EQ(o->programmer_list->item(0)->text(), "Parallel port");
  // The languages by their own names; the note's whole sentence is the tooltip.
  QStringList sprachen;
  for (int i = 0; i < o->language_choice->count(); ++i)
    sprachen << o->language_choice->itemText(i);
  EXPECT_EQ(sprachen, QStringList({"Deutsch", "English", "System language"}));
  EXPECT_EQ(o->language_choice->toolTip(),
            "The language of the windows and the command line; it takes effect at the next "
            "start.");
}

TEST_F(EnglishWindow, TheHelpAndInfoWindows) {
  EnglishTexts en;
  StartenMitBrenner();
  QTest::mouseClick(Kind<QToolButton>("Command_Hilfe"), Qt::LeftButton);
  ASSERT_NE(fenster_->instruction_set(), nullptr);
  EXPECT_EQ(fenster_->instruction_set()->windowTitle(),
            "ZUB quick guide to data entry and hardware");
  const QString seite = app::help_page_html(QString());
  for (const char* stelle :
       {"<h1>ZUB – quick guide</h1>\n",
        "<a href=\"#quelltext\">Source text</a> · <a href=\"#typen\">Chip types</a>",
        "<h2><a name=\"quelltext\"></a>The source text: five notations</h2>\n",
        "<tr><th>First line</th><th>--format</th><th>Syntax</th></tr>\n",
        "the options choose under “Format of the EEPROM listing” (“Hexadecimal”, “Decimal”, "
        "“Binary”, “ASCII”).",
        "<tr><td>Ctrl+L</td><td>Read EEPROM</td></tr>\n", "<h3>Parallel port</h3>\n",
        "in the frame “Parallel port” (“LPT1 Dec.888”, “LPT2 Dec.632” or “Other”)",
        "<p>In this help: Ctrl+F jumps to the search field, Enter finds the next place, "
        "Shift+Enter the one before; selected text is copied with Ctrl+C.</p>\n"})
    EXPECT_TRUE(seite.contains(QString::fromUtf8(stelle))) << stelle;

  QTest::mouseClick(Kind<QToolButton>("Command_Info"), Qt::LeftButton);
  app::Info_Fenster* info = fenster_->info_fenster();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->windowTitle(), "ZUB Info");
  EXPECT_EQ(caption(Kind<QWidget>("Label1", info)), "ZUB\nfor the 24 series");
  EXPECT_EQ(caption(Kind<QWidget>("Label2", info)), "These types were tested successfully:");
}

// Sizes in the status line group their digits as the language does.
TEST_F(EnglishWindow, NumbersGroupedAsTheLanguageDoes) {
  const std::string bytes(65536, '\0');
  EXPECT_TRUE(app::size_and_crc(bytes).startsWith("65.536 "));
  EnglishTexts en;
  EXPECT_TRUE(app::size_and_crc(bytes).startsWith("65,536 "));
}

// The options' choice of a language goes into ZUB.ini's last line when the options close, and
// the next start shows it chosen; the system's language writes no line, and the file is the one
// it was without a choice.
TEST_F(EnglishWindow, TheLanguageChoiceIsKeptInZubIni) {
  EnglishTexts en;
  StartenMitBrenner();
  app::Option_Fenster* o = Optionen();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->language_choice->currentText(), "System language");
  o->close_button->click();
  const std::string ohne = Datei(dir_ / "ZUB.ini");
  ASSERT_NE(ohne.find("Brenner = parport\r\n"), std::string::npos) << ohne;
  EXPECT_EQ(ohne.find("Sprache"), std::string::npos) << ohne;

  struct Fall {
    Qt::Key taste;
    const char* gewaehlt;
    std::string zeile;
    std::optional<Language> sprache;
  };
  const Fall faelle[] = {
      {Qt::Key_Up, "English", "Sprache = en\r\n", Language::English},
      {Qt::Key_Up, "Deutsch", "Sprache = de\r\n", Language::German},
      {Qt::Key_End, "System language", "", std::nullopt},
  };
  for (const Fall& f : faelle) {
    o = Optionen();
    ASSERT_NE(o, nullptr);
    QTest::keyClick(o->language_choice, f.taste);
    EXPECT_EQ(o->language_choice->currentText(), f.gewaehlt);
    o->close_button->click();
    EXPECT_EQ(Datei(dir_ / "ZUB.ini"), ohne + f.zeile) << f.gewaehlt;
    EXPECT_EQ(settings_language(dir_), f.sprache) << f.gewaehlt;
  }

  // The next start reads the line back; the main window's own saving at its end keeps it.
  o = Optionen();
  ASSERT_NE(o, nullptr);
  QTest::keyClick(o->language_choice, Qt::Key_Up);
  o->close_button->click();
  fenster_->close();
  fenster_.reset();
  EXPECT_EQ(settings_language(dir_), Language::English);
  Starten();
  o = Optionen();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->language_choice->currentText(), "English");
}

// At the start the language line of ZUB.ini wins over the locale, and without one the locale
// chooses. The program without a display says so and names its commands, in the language
// chosen; it reads ZUB.ini beside itself, so it runs as a copy in a directory of its own, with
// the build's catalogue beside it as an installation has it.
TEST(ProgramLanguage, ZubIniBeforeTheLocale) {
  namespace fs = std::filesystem;
  TempDir dir;
  const fs::path zub = dir.path() / "zub";
  fs::copy_file(ZUB_PROGRAMM, zub);
  fs::create_directory_symlink(ZUB_TEST_LOCALEDIR, dir.path() / "locale");
  struct Fall {
    const char* locale;
    const char* zeile;  // nullptr: no ZUB.ini at all
    const char* hinweis;
  };
  const Fall faelle[] = {
      {"C.UTF-8", "Sprache = en", "(zub help COMMAND)"},
      {"en_US.UTF-8", "Sprache = de", "(zub help BEFEHL)"},
      {"en_US.UTF-8", "", "(zub help COMMAND)"},
      {"C.UTF-8", "", "(zub help BEFEHL)"},
      {"de_DE.UTF-8", "Sprache = fr", "(zub help BEFEHL)"},
      {"en_US.UTF-8", nullptr, "(zub help COMMAND)"},
  };
  for (const Fall& f : faelle) {
    std::vector<std::string> ini = kStandardIni;
    ini.push_back("Brenner = parport");
    if (f.zeile && *f.zeile) ini.push_back(f.zeile);
    fs::remove(dir.path() / "ZUB.ini");
    if (f.zeile) Schreiben(dir.path() / "ZUB.ini", Ini(ini));
    std::string aus;
    const int code = ausfuehren(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                                            "-u LANGUAGE -u LC_MESSAGES -u LANG LC_ALL=") +
                                    f.locale + " " + zub.string() + " 2>&1",
                                aus);
    const std::string fall = std::string(f.locale) + ", " + (f.zeile ? f.zeile : "no ZUB.ini");
    if (aus.find("ohne Fenster gebaut") != std::string::npos)
      GTEST_SKIP() << "built without window";
    EXPECT_EQ(code, 1) << fall << ": " << aus;
    EXPECT_TRUE(aus.ends_with(std::string(" ") + f.hinweis + "\n")) << fall << ": " << aus;
  }
}

}  // namespace
}  // namespace zub::test
