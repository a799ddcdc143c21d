// SPDX-License-Identifier: GPL-3.0-or-later
// What the source texts and image files report, in English: a line's error, a record's error
// with its line, and the sentences whose words go round sizes and names.
#include <gtest/gtest.h>

#include <string>

#include "chips/ic_typen.h"
#include "source/abbild.h"
#include "source/formate.h"
#include "source/quelltext.h"
#include "tests/support/sprache.h"

namespace zub {
namespace {

// Dereferences the lookup's result with no check, so every caller must pass a chip name that the
// lookup finds. Here that name is always "24C02".
const IcTyp& typ(std::string_view name) {
  return *find_chip_type(name);
}

TEST(EnglishTexts, SourceTextErrors) {
  // While this object lives, messages come out in English. The test at the end of the file shows
  // the German text before one is made and the English text after.
  test::EnglishTexts en;
  struct Fall {
    const char* text;
    const char* meldung;
    int zeile;
  };
  // The 24C02 has addresses 0 to 255, so address 300 fails. The value 256 is one more than a byte
  // holds.
  const Fall faelle[] = {
      {".Format=Hex\r\n0001:FG\r\n", "This is not a valid hexadecimal value!", 2},
      {".Format=Dez\r\n300:1\r\n", "Your EEPROM does not have this address!", 2},
      {".Format=Dez\r\n5:256\r\n", "This value is larger than a byte!", 2},
      {".Format=Hex\r\n01:11\r\n01:12\r\n", "Address already used!", 3},
      {".Format=ASC\r\n", ".Format header unknown!", 1},
      {"0001:FF\r\n", ".Format header missing!", 1},
  };
  // Each assertion streams the input text, so a failing case names its case.
  for (const Fall& f : faelle) {
    const QuelltextErgebnis e = read_source(f.text, "24C02");
    ASSERT_TRUE(e.fehler) << f.text;
    EXPECT_EQ(e.fehler->meldung, f.meldung) << f.text;
    EXPECT_EQ(e.fehler->zeile, f.zeile) << f.text;
  }
  // A DEZ line read in a way its writer may not have meant.
  const QuelltextErgebnis w = read_source(".Format=Dez\r\n5:7 Volt\r\n", "24C02");
  // The line "5:7 Volt" still loads without an error. It yields exactly one warning, and that
  // warning quotes the word that was skipped.
  ASSERT_EQ(w.warnungen.size(), 1u);
  EXPECT_EQ(Warnungstext(w.warnungen[0]), "“Volt” after the number is skipped");
}

TEST(EnglishTexts, ImageFileErrors) {
  test::EnglishTexts en;
  const std::string gut = ":03000000010203F7\r\n";
  struct Fall {
    std::string datei;
    Format format;
    const char* text;
  };
  // The raw case is 300 zero bytes read as the 24C02, which holds 256.
  const Fall faelle[] = {
      {gut + ":0300030001020300\r\n", Format::Intel_Hex,
       "Line 2: Wrong checksum (read 00, right F4)!"},
      {gut + ":03000300010G03F4\r\n", Format::Intel_Hex,
       "Line 2: Column 13: \"G\" is not a hexadecimal digit!"},
      {gut + ":00000007F9\r\n", Format::Intel_Hex, "Line 2: Unknown record type 07!"},
      {gut, Format::Intel_Hex, "Line 2: The end record is missing!"},
      {"S1060000010203F3\r\nS5030005F7\r\n", Format::S_Record,
       "Line 2: Wrong record count (counted 1, given 5)!"},
      {std::string(300, '\0'), Format::Roh,
       "The raw image (300 bytes) is larger than the 24C02 (256 bytes)!"},
  };
  for (const Fall& f : faelle) {
    // The reader is picked by the case's format, and each reader is given the 24C02.
    const AbbildErgebnis e = f.format == Format::Intel_Hex  ? read_intel_hex(f.datei, typ("24C02"))
                             : f.format == Format::S_Record ? read_s_record(f.datei, typ("24C02"))
                                                            : read_raw(f.datei, typ("24C02"));
    ASSERT_TRUE(e.fehler) << f.text;
    EXPECT_EQ(Fehlertext(*e.fehler), f.text);
  }
  // A file of a chip's size that is a text too.
  const AbbildErgebnis zwei =
      read_input(".Format=Hex\r\n" + std::string(243, ';'), "24C02", Eingabeart::Erkennen);
  // The header with its CR LF is 13 characters, and 243 semicolons follow it. That makes 256
  // bytes, exactly the 24C02's size, so detection cannot choose between raw image and source text.
  ASSERT_TRUE(zwei.fehler);
  EXPECT_EQ(Fehlertext(*zwei.fehler),
            "The file reads as raw image (256 bytes) or as source text: please give --format raw "
            "or --format text!");
}

// This check runs before any EnglishTexts object exists, so the default text comes back first.
TEST(EnglishTexts, FormatHelpIsTranslatedWhereShown) {
  EXPECT_EQ(format_help("ihex")->text, "Intel-HEX, 16 Bytes je Zeile");
  test::EnglishTexts en;
  EXPECT_EQ(format_help("ihex")->text, "Intel HEX, 16 bytes per line");
  EXPECT_EQ(format_help("raw")->text, "Raw image: the chip's bytes from address 0");
}

}  // namespace
}  // namespace zub
