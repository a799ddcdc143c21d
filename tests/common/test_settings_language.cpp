// SPDX-License-Identifier: GPL-3.0-or-later
// The language line of ZUB.ini: written last, and only where the options chose a language; read
// by its label wherever it stands after the nine lines, before anything else the program says.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/einstellungen.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

std::string datei(const std::vector<std::string>& zeilen) {
  std::string s;
  for (const auto& z : zeilen)
    s += z + "\r\n";
  return s;
}

const std::vector<std::string> kNeun = {
    "Port = 888",           "Device Code Bit7 = 1", "Device Code Bit6 = 0",
    "Device Code Bit5 = 1", "Device Code Bit4 = 0", "IC Typ = 24C02",
    "Window Top = 1200",    "Window Left = 960",    "Datenformat = Dez"};
const std::vector<std::string> kFenster = {"Brenner = sim", "Window Width = 6525",
                                           "Window Height = 4320"};

std::vector<std::string> mit(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SettingsLanguage, ReadFromItsLine) {
  struct Fall {
    std::vector<std::string> zeilen;
    std::optional<Language> sprache;
  };
  const Fall faelle[] = {
      {mit(mit(kNeun, kFenster), {"Sprache = en"}), Language::English},
      {mit(mit(kNeun, kFenster), {"Sprache = de"}), Language::German},
      // The system's language: no line, a language without texts, a line without its label.
      {mit(kNeun, kFenster), std::nullopt},
      {kNeun, std::nullopt},
      {mit(mit(kNeun, kFenster), {"Sprache = fr"}), std::nullopt},
      {mit(mit(kNeun, kFenster), {"Sprache = "}), std::nullopt},
      {mit(mit(kNeun, kFenster), {"Language = en"}), std::nullopt},
      // Edited by hand: the lines of the window lost, or the language line before them.
      {mit(kNeun, {"Sprache = en"}), Language::English},
      {mit(kNeun, {"Sprache = en", "Brenner = sim"}), Language::English},
      // A file that does not reach its ninth line loads as the defaults, without a language.
      {{"Port = 888", "Sprache = en"}, std::nullopt},
  };
  for (const Fall& f : faelle) {
    const std::string text = datei(f.zeilen);
    SCOPED_TRACE(text);
    EXPECT_EQ(language_in_settings(text), f.sprache);
    ZUB_Modul m;
    m.language = Language::German;
    parse_settings(m, text);
    EXPECT_EQ(m.language, f.sprache);
  }
}

// The line comes last, after the window's; without a choice the file is what it was before the
// program had one, and the other values read as ever with it.
TEST(SettingsLanguage, WrittenLastAndOnlyWhenChosen) {
  const std::string ohne = datei(mit(kNeun, kFenster));
  ZUB_Modul m;
  ASSERT_TRUE(parse_settings(m, ohne));
  EXPECT_EQ(m.language, std::nullopt);
  EXPECT_EQ(settings_text(m), ohne);

  m.language = Language::English;
  const std::string englisch = settings_text(m);
  EXPECT_EQ(englisch, ohne + "Sprache = en\r\n");
  ZUB_Modul gelesen;
  ASSERT_TRUE(parse_settings(gelesen, englisch));
  EXPECT_EQ(gelesen.Brenner, "sim");
  EXPECT_EQ(gelesen.window_height, 4320.0f);
  EXPECT_EQ(gelesen.language, Language::English);
  EXPECT_EQ(settings_text(gelesen), englisch);

  m.language = Language::German;
  EXPECT_EQ(settings_text(m), ohne + "Sprache = de\r\n");
  // A module without the window's lines keeps the language all the same.
  m.Brenner.reset();
  EXPECT_EQ(settings_text(m), datei(kNeun) + "Sprache = de\r\n");
}

TEST(SettingsLanguage, ThroughTheDirectory) {
  test::TempDir dir;
  EXPECT_EQ(settings_language(dir.path()), std::nullopt);
  ZUB_Modul m;
  m.language = Language::English;
  ASSERT_TRUE(Einstellungen_Speichern(m, dir.path()));
  EXPECT_EQ(settings_language(dir.path()), Language::English);
  ZUB_Modul gelesen;
  ASSERT_TRUE(Einstellungen_Laden(gelesen, dir.path()));
  EXPECT_EQ(gelesen.language, Language::English);
}

}  // namespace
}  // namespace zub
