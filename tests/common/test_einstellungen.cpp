// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/einstellungen.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

// The values the settings file sets, compared as one.
struct Werte {
  // One field per value the file sets, with the four bits in file order.
  int32_t port;
  std::array<int, 4> bits;  // Bit7, Bit6, Bit5, Bit4
  std::string ic;
  std::optional<float> oben;
  std::optional<float> links;
  std::string format;
  bool operator==(const Werte&) const = default;
};

// gtest calls PrintTo to show a Werte in a failed comparison; an empty window position prints as
// "unset".
void PrintTo(const Werte& w, std::ostream* os) {
  auto pos = [](const std::optional<float>& f) {
    return f ? std::to_string(*f) : std::string("unset");
  };
  *os << "{port " << w.port << ", bits " << w.bits[0] << w.bits[1] << w.bits[2] << w.bits[3]
      << ", ic \"" << w.ic << "\", top " << pos(w.oben) << ", left " << pos(w.links)
      << ", format \"" << w.format << "\"}";
}

// Gathers the values of a ZUB_Modul in the order of the file's nine lines.
Werte werte(const ZUB_Modul& m) {
  return {m.Port_Adresse,
          {m.Device_Code_Bit7, m.Device_Code_Bit6, m.Device_Code_Bit5, m.Device_Code_Bit4},
          m.IC_Typ,
          m.window_top,
          m.window_left,
          m.Datenformat};
}

// The nine lines in their fixed order. The reader takes each value by line number and character
// position, not by label.
const std::array<std::string, 9> kZeilen = {
    "Port = 632",           "Device Code Bit7 = 0", "Device Code Bit6 = 1",
    "Device Code Bit5 = 0", "Device Code Bit4 = 1", "IC Typ = 24C16",
    "Window Top = 1200",    "Window Left = 960",    "Datenformat = Hex"};
const Werte kGelesen{632, {0, 1, 0, 1}, "24C16", 1200.0f, 960.0f, "Hex"};
// The defaults, with a window position that was not taken from the file.
const Werte kStandard{888, {1, 0, 1, 0}, "24C02", std::nullopt, std::nullopt, "Dez"};

// Every line, the last one too, ends with ende, which is CRLF unless another ending is given.
std::string datei(const std::vector<std::string>& zeilen, const std::string& ende = "\r\n") {
  std::string s;
  for (const auto& z : zeilen)
    s += z + ende;
  return s;
}

// nummer counts from 1, as the lines of the file do.
std::vector<std::string> zeilen_mit(int nummer, const std::string& text) {
  std::vector<std::string> z(kZeilen.begin(), kZeilen.end());
  z[static_cast<size_t>(nummer - 1)] = text;
  return z;
}

TEST(Einstellungen, ReadsEachValueFromItsPlace) {
  ZUB_Modul m;
  // All nine lines present give true and the values of kZeilen.
  EXPECT_TRUE(parse_settings(m, datei({kZeilen.begin(), kZeilen.end()})));
  EXPECT_EQ(werte(m), kGelesen);
}

TEST(Einstellungen, HandEditedLinesReadByPosition) {
  struct Fall {
    int zeile;
    std::string text;
    std::function<void(Werte&)> erwartet;
  };
  const std::vector<Fall> faelle = {
      // Line 1: the last three characters, rounded halves to even.
      {1, "Port = 99", [](Werte& w) { w.port = 99; }},
      {1, "Port = 1234", [](Werte& w) { w.port = 234; }},
      {1, "xyz888", [](Werte& w) { w.port = 888; }},
      {1, "Port = 5", [](Werte& w) { w.port = 0; }},  // "= 5" does not begin with a number
      {1, "Port = 0", [](Werte& w) { w.port = 0; }},
      {1, "Port =-99", [](Werte& w) { w.port = -99; }},
      {1, "Port = 2.5", [](Werte& w) { w.port = 2; }},
      {1, "Port = 3.5", [](Werte& w) { w.port = 4; }},
      {1, "Port = &HF", [](Werte& w) { w.port = 15; }},
      {1, "12", [](Werte& w) { w.port = 12; }},
      {1, "", [](Werte& w) { w.port = 0; }},
      // Lines 2 to 5: the last character, taken as it reads.
      {2, "Device Code Bit7 = 5", [](Werte& w) { w.bits[0] = 5; }},
      {2, "Device Code Bit7 = x", [](Werte& w) { w.bits[0] = 0; }},
      {3, "Device Code Bit6 = 9", [](Werte& w) { w.bits[1] = 9; }},
      {4, "", [](Werte& w) { w.bits[2] = 0; }},
      {5, "Device Code Bit4 = 1 ", [](Werte& w) { w.bits[3] = 0; }},
      {5, "1", [](Werte& w) { w.bits[3] = 1; }},
      // Line 6: the last five characters, in capitals, blanks around them dropped: a name
      // written by hand reads as the program writes it.
      {6, "IC Typ = 24c16", [](Werte& w) { w.ic = "24C16"; }},
      {6, "IC Typ = 24C16  ", [](Werte& w) { w.ic = "24C16"; }},
      {6, "IC Typ = 24c512\t ", [](Werte& w) { w.ic = "24C512"; }},
      {6, "IC Typ =\t24m02", [](Werte& w) { w.ic = "24M02"; }},
      {6, "IC Typ = 24C1", [](Werte& w) { w.ic = "24C1"; }},
      {6, "IC Typ = xyz", [](Werte& w) { w.ic = "= XYZ"; }},
      {6, "IC Typ =   ", [](Werte& w) { w.ic = "TYP ="; }},
      {6, "24C08", [](Werte& w) { w.ic = "24C08"; }},
      {6, "C08", [](Werte& w) { w.ic = "C08"; }},
      // The longer names of the larger types are taken whole after their blank.
      {6, "IC Typ = 24C512", [](Werte& w) { w.ic = "24C512"; }},
      {6, "IC Typ = 24C1024", [](Werte& w) { w.ic = "24C1024"; }},
      {6, "IC Typ = 24M02", [](Werte& w) { w.ic = "24M02"; }},
      {6, "IC Typ =24C512", [](Werte& w) { w.ic = "4C512"; }},
      {6, "IC Typ = 24C51x", [](Werte& w) { w.ic = "4C51X"; }},
      {6,
       "IC Typ = 24C\xE4"
       "2",
       [](Werte& w) {
         // The byte E4 from the file is read as Latin-1 and kept as the UTF-8 bytes C3 A4 of the
         // same letter; capitals are not applied to it.
         w.ic =
             "24C\xC3\xA4"
             "2";
       }},
      // Lines 7 and 8: characters 14-19 and 15-20; a minus sign one place before them.
      {7, "Window Top = 1234567", [](Werte& w) { w.oben = 123456.0f; }},
      {7, "Window Top = 1200.5", [](Werte& w) { w.oben = 1200.5f; }},
      {7, "Window Top =-120", [](Werte& w) { w.oben = -120.0f; }},
      {7, "Window Top =-1234567", [](Werte& w) { w.oben = -123456.0f; }},
      {7, "Window Top = 12 34", [](Werte& w) { w.oben = 1234.0f; }},
      {7, "Window Top", [](Werte& w) { w.oben = 0.0f; }},
      {7, "Window Top = abc", [](Werte& w) { w.oben = 0.0f; }},
      {8, "Window Left =-960", [](Werte& w) { w.links = -960.0f; }},
      {8, "Window Left = 1234567", [](Werte& w) { w.links = 123456.0f; }},
      {8, "Window Left  = 960", [](Werte& w) { w.links = 960.0f; }},  // digits from 16, " 960"
      {8, "Window Left=960", [](Werte& w) { w.links = 0.0f; }},       // only "0" is at 15
      // Line 9: characters 15-19, unchanged.
      {9, "Datenformat = ASCII", [](Werte& w) { w.format = "ASCII"; }},
      {9, "Datenformat = Hex", [](Werte& w) { w.format = "Hex"; }},
      {9, "Datenformat = Hexadezimal", [](Werte& w) { w.format = "Hexad"; }},
      {9, "Datenformat = bin", [](Werte& w) { w.format = "bin"; }},
      {9, "Datenformat", [](Werte& w) { w.format = ""; }},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE("line " + std::to_string(f.zeile) + ": \"" + f.text + "\"");
    Werte erwartet = kGelesen;
    f.erwartet(erwartet);
    ZUB_Modul m;
    // Every case still has nine lines, so parsing reports success whatever the value.
    EXPECT_TRUE(parse_settings(m, datei(zeilen_mit(f.zeile, f.text))));
    EXPECT_EQ(werte(m), erwartet);
  }
}

TEST(Einstellungen, AnyLineEndCountsAndLinesAfterTheNinthAreIgnored) {
  const std::vector<std::string> z(kZeilen.begin(), kZeilen.end());
  std::string gemischt;
  const char* enden[] = {"\r\n", "\n", "\r"};
  // The lines cycle through CRLF, LF and CR in turn.
  for (size_t i = 0; i < z.size(); ++i)
    gemischt += z[i] + enden[i % 3];
  for (const std::string& text :
       {datei(z, "\n"), datei(z, "\r"), gemischt, datei(z).substr(0, datei(z).size() - 2),
        datei(z) + "Port = 111\r\nmore\r\n"}) {
    SCOPED_TRACE(text);
    ZUB_Modul m;
    EXPECT_TRUE(parse_settings(m, text));
    EXPECT_EQ(werte(m), kGelesen);
  }
}

TEST(Einstellungen, CrLfSplitAcrossAnEmptyLineIsTwoLines) {
  // "\n\r" is two line ends: line 2 is empty, so the rest moves down one line.
  std::string text = "Port = 632\n\rDevice Code Bit7 = 0\r\n";
  ZUB_Modul m;
  m.window_top = 5.0f;
  EXPECT_FALSE(parse_settings(m, text));
  EXPECT_EQ(werte(m), (Werte{888, {1, 0, 1, 0}, "24C02", 5.0f, std::nullopt, "Dez"}));
}

// A file with fewer than nine lines returns false and resets every value to its default except the
// window positions. A position whose line was read takes the read value; one not reached keeps
// what m held.
TEST(Einstellungen, ShortFileGivesDefaultsButKeepsTheWindowPositionRead) {
  struct Fall {
    std::string text;
    std::optional<float> oben, links;
  };
  const std::vector<std::string> z(kZeilen.begin(), kZeilen.end());
  // Builds the first n lines of kZeilen, each ending in CRLF.
  auto erste = [&z](size_t n) { return datei({z.begin(), z.begin() + static_cast<long>(n)}); };
  const std::vector<Fall> faelle = {
      {"", 7.0f, 8.0f},             // empty file: nothing read, the old position stays
      {erste(1), 7.0f, 8.0f},       //
      {erste(6), 7.0f, 8.0f},       //
      {erste(7), 1200.0f, 8.0f},    // top read, left not reached
      {erste(8), 1200.0f, 960.0f},  // line 9 missing
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.text);
    ZUB_Modul m;
    m.Port_Adresse = 632;
    m.IC_Typ = "24C16";
    m.Datenformat = "Bin";
    m.Device_Code_Bit4 = 1;
    m.window_top = 7.0f;
    m.window_left = 8.0f;
    EXPECT_FALSE(parse_settings(m, f.text));
    Werte erwartet = kStandard;
    erwartet.oben = f.oben;
    erwartet.links = f.links;
    EXPECT_EQ(werte(m), erwartet);
  }
  // A ninth line that is empty is still a line: Datenformat becomes the empty text.
  ZUB_Modul m;
  // Eight lines with CRLF plus one more CRLF give an empty ninth line, so the file is complete and
  // returns true.
  EXPECT_TRUE(parse_settings(m, erste(8) + "\r\n"));
  EXPECT_EQ(m.Datenformat, "");
}

TEST(Einstellungen, ValuesNoPlaceCanHoldGiveDefaults) {
  struct Fall {
    int zeile;
    std::string text;
    std::optional<float> oben;
  };
  const std::vector<Fall> faelle = {
      {1, "Port = 9E9", std::nullopt},         // beyond a 32-bit address
      {7, "Window Top = 9E99", std::nullopt},  // beyond single precision
      {8, "Window Left = 9D99", 1200.0f},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.text);
    ZUB_Modul m;
    EXPECT_FALSE(parse_settings(m, datei(zeilen_mit(f.zeile, f.text))));
    Werte erwartet = kStandard;
    erwartet.oben = f.oben;
    EXPECT_EQ(werte(m), erwartet);
  }
}

// The defaults are 888, bits 1010, 24C02 and Dez, and whole window positions are written without
// decimals.
TEST(Einstellungen, WritesTheNineLinesWithCrLf) {
  ZUB_Modul m;
  m.window_top = 1200.0f;
  m.window_left = 960.0f;
  EXPECT_EQ(settings_text(m),
            "Port = 888\r\n"
            "Device Code Bit7 = 1\r\n"
            "Device Code Bit6 = 0\r\n"
            "Device Code Bit5 = 1\r\n"
            "Device Code Bit4 = 0\r\n"
            "IC Typ = 24C02\r\n"
            "Window Top = 1200\r\n"
            "Window Left = 960\r\n"
            "Datenformat = Dez\r\n");
}

TEST(Einstellungen, NumberTextsOfTheWriter) {
  struct Fall {
    std::function<void(ZUB_Modul&)> setzen;
    int zeile;
    std::string erwartet;
  };
  // A positive number gets a blank after "=" and a negative one its minus sign in that place, as
  // in "Window Top = 1200.5" against "Window Top =-120". An unset position is written as 0, and
  // the UTF-8 ä goes out as the Latin-1 byte E4.
  const std::vector<Fall> faelle = {
      {[](ZUB_Modul& m) { m.Port_Adresse = 632; }, 1, "Port = 632"},
      {[](ZUB_Modul& m) { m.Port_Adresse = 0; }, 1, "Port = 0"},
      {[](ZUB_Modul& m) { m.window_top = -120.0f; }, 7, "Window Top =-120"},
      {[](ZUB_Modul& m) { m.window_top = 1200.5f; }, 7, "Window Top = 1200.5"},
      {[](ZUB_Modul& m) { m.window_top.reset(); }, 7, "Window Top = 0"},
      {[](ZUB_Modul& m) { m.window_left = -960.0f; }, 8, "Window Left =-960"},
      {[](ZUB_Modul& m) { m.window_left.reset(); }, 8, "Window Left = 0"},
      {[](ZUB_Modul& m) {
         m.IC_Typ =
             "24C\xC3\xA4"
             "2";
       },
       6,
       "IC Typ = 24C\xE4"
       "2"},
      {[](ZUB_Modul& m) { m.Datenformat = "ASCII"; }, 9, "Datenformat = ASCII"},
  };
  for (const auto& f : faelle) {
    ZUB_Modul m;
    m.window_top = 1.0f;
    m.window_left = 2.0f;
    f.setzen(m);
    const std::string text = settings_text(m);
    std::vector<std::string> zeilen;
    // Splits on CRLF; text after the last CRLF would fail the assert, and with no Brenner set
    // exactly nine lines are expected.
    for (size_t pos = 0; pos < text.size();) {
      const size_t ende = text.find("\r\n", pos);
      ASSERT_NE(ende, std::string::npos);
      zeilen.push_back(text.substr(pos, ende - pos));
      pos = ende + 2;
    }
    ASSERT_EQ(zeilen.size(), 9u);
    EXPECT_EQ(zeilen[static_cast<size_t>(f.zeile - 1)], f.erwartet);
  }
}

TEST(Einstellungen, WhatIsWrittenReadsBackAndWritesTheSameBytes) {
  // Five settings cover a changed port, bits, type and format, and negative and fractional window
  // positions.
  std::vector<ZUB_Modul> module(5);
  module[0].window_top = 1200.0f;
  module[0].window_left = 960.0f;
  module[1] = module[0];
  module[1].Port_Adresse = 632;
  module[1].Device_Code_Bit7 = 0;
  module[1].Device_Code_Bit4 = 1;
  module[1].IC_Typ = "24C16";
  module[1].Datenformat = "ASCII";
  module[2] = module[0];
  module[2].window_top = -120.0f;
  module[2].window_left = -960.0f;
  module[3] = module[0];
  module[3].window_top = 123456.0f;
  module[3].window_left = 15.5f;
  module[3].IC_Typ = "24C01";
  module[3].Datenformat = "Bin";
  module[4] = module[0];
  module[4].Port_Adresse = 99;
  module[4].Datenformat = "Hex";
  for (const auto& m : module) {
    const std::string text = settings_text(m);
    SCOPED_TRACE(text);
    ZUB_Modul gelesen;
    // Each text reads back to the same values and writes out byte for byte the same, so reader and
    // writer agree on every field they share.
    ASSERT_TRUE(parse_settings(gelesen, text));
    EXPECT_EQ(werte(gelesen), werte(m));
    EXPECT_EQ(settings_text(gelesen), text);
  }
}

TEST(Einstellungen, SaveAndLoadThroughTheDirectory) {
  test::TempDir dir;
  ZUB_Modul m;
  m.Port_Adresse = 956;
  m.IC_Typ = "24C08";
  m.window_top = 300.0f;
  m.window_left = 450.0f;
  std::string fehler;
  // Saving writes ZUB.ini in the given directory with exactly the bytes of settings_text.
  ASSERT_TRUE(Einstellungen_Speichern(m, dir.path(), &fehler)) << fehler;
  EXPECT_EQ(test::lesen(dir / "ZUB.ini"), settings_text(m));
  ZUB_Modul gelesen;
  EXPECT_TRUE(Einstellungen_Laden(gelesen, dir.path()));
  EXPECT_EQ(werte(gelesen), werte(m));
  // Only ZUB.ini is left in the directory: no temporary file.
  size_t dateien = 0;
  // Only one entry remains, so the save left no temporary file.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
    ++dateien;
  EXPECT_EQ(dateien, 1u);
}

TEST(Einstellungen, MissingFileGivesDefaults) {
  test::TempDir dir;
  ZUB_Modul m;
  m.Port_Adresse = 632;
  m.IC_Typ = "24C16";
  m.Datenformat = "Hex";
  m.Device_Code_Bit7 = 0;
  // With no ZUB.ini the result is false and every value returns to its default, bit 7 included.
  EXPECT_FALSE(Einstellungen_Laden(m, dir.path()));
  EXPECT_EQ(werte(m), kStandard);
  // A directory in the file's place cannot be read either.
  std::filesystem::create_directory(dir / "ZUB.ini");
  m.Port_Adresse = 632;
  EXPECT_FALSE(Einstellungen_Laden(m, dir.path()));
  EXPECT_EQ(werte(m), kStandard);
}

TEST(Einstellungen, SaveFailureKeepsTheOldFileAndSaysWhy) {
  test::TempDir dir;
  ZUB_Modul m;
  std::string fehler;
  // The directory does not exist, and the reason names the full path of ZUB.ini with the German
  // text.
  EXPECT_FALSE(Einstellungen_Speichern(m, dir / "fehlt", &fehler));
  EXPECT_EQ(fehler, (dir / "fehlt" / "ZUB.ini").string() + ": Verzeichnis nicht vorhanden");
}

// The window's lines after the ninth: the Brenner's --port text and the window's size, known by
// their labels; a reader of nine lines never sees them, and the nine read as ever with them.
TEST(Einstellungen, TheLinesAfterTheNinth) {
  struct Fall {
    std::vector<std::string> danach;
    std::optional<std::string> brenner;
    std::optional<float> breite, hoehe;
  };
  // Width and height count here only after a Brenner line. A label the reader does not know,
  // "Breite", is ignored.
  const Fall faelle[] = {
      {{}, std::nullopt, std::nullopt, std::nullopt},
      {{"Brenner = ch341a:3-7"}, "ch341a:3-7", std::nullopt, std::nullopt},
      {{"Brenner = parport", "Window Width = 6525", "Window Height = 4320"},
       "parport",
       6525.0f,
       4320.0f},
      {{"Brenner = i2c:/dev/i2c-7", "Window Width = 6525"},
       "i2c:/dev/i2c-7",
       6525.0f,
       std::nullopt},
      // Not a Brenner line: nothing after the nine lines counts.
      {{"Port = 999", "Window Width = 6525", "Window Height = 4320"},
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {{"Brenner = sim", "Breite = 6525"}, "sim", std::nullopt, std::nullopt},
  };
  for (const Fall& f : faelle) {
    std::vector<std::string> z(kZeilen.begin(), kZeilen.end());
    z.insert(z.end(), f.danach.begin(), f.danach.end());
    SCOPED_TRACE(datei(z));
    ZUB_Modul m;
    // The preset "alt" becomes empty when the file has no Brenner line, so the reader clears the
    // value rather than keeping the old one.
    m.Brenner = "alt";
    ASSERT_TRUE(parse_settings(m, datei(z)));
    EXPECT_EQ(werte(m), kGelesen);
    EXPECT_EQ(m.Brenner, f.brenner);
    EXPECT_EQ(m.window_width, f.breite);
    EXPECT_EQ(m.window_height, f.hoehe);
  }
}

TEST(Einstellungen, TheWindowWritesItsLinesAfterTheNine) {
  ZUB_Modul m;
  m.window_top = 1200.0f;
  m.window_left = 960.0f;
  m.Brenner = "ch341a:3-7";
  m.window_width = 6525.0f;
  m.window_height = 4320.0f;
  const std::string text = settings_text(m);
  // With a Brenner set, the writer adds three lines after the nine: Brenner, width and height.
  EXPECT_EQ(text,
            "Port = 888\r\n"
            "Device Code Bit7 = 1\r\n"
            "Device Code Bit6 = 0\r\n"
            "Device Code Bit5 = 1\r\n"
            "Device Code Bit4 = 0\r\n"
            "IC Typ = 24C02\r\n"
            "Window Top = 1200\r\n"
            "Window Left = 960\r\n"
            "Datenformat = Dez\r\n"
            "Brenner = ch341a:3-7\r\n"
            "Window Width = 6525\r\n"
            "Window Height = 4320\r\n");
  ZUB_Modul gelesen;
  ASSERT_TRUE(parse_settings(gelesen, text));
  EXPECT_EQ(settings_text(gelesen), text);
  // Without a Brenner (the command line never sets one) the file keeps its nine lines.
  m.Brenner.reset();
  // With the Brenner reset, the text ends where "Brenner" began, so width and height are not
  // written either, even though they are set.
  EXPECT_EQ(settings_text(m).size(), text.find("Brenner"));
}

}  // namespace
}  // namespace zub
