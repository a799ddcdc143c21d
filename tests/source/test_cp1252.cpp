// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace zub {
namespace {

// Every byte must map to a code point that maps back to the same byte, including the five
// unassigned ones.
TEST(Cp1252, JedesByteHinUndZurueck) {
  for (int b = 0; b < 256; ++b) {
    const char32_t c = cp1252::to_unicode(static_cast<uint8_t>(b));
    EXPECT_EQ(cp1252::from_unicode(c), b) << "byte " << b;
  }
}

TEST(Cp1252, TabelleDerSonderzeichen) {
  EXPECT_EQ(cp1252::to_unicode(0x80), U'\u20AC');
  EXPECT_EQ(cp1252::to_unicode(0x9F), U'\u0178');
  EXPECT_EQ(cp1252::to_unicode(0x8A), U'\u0160');
  EXPECT_EQ(cp1252::to_unicode(0xFF), U'\u00FF');
  EXPECT_EQ(cp1252::to_unicode(0xE4), U'\u00E4');
  // The unassigned codes stand for the C1 control of the same number.
  for (uint8_t b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
    EXPECT_EQ(cp1252::to_unicode(b), char32_t{b});
}

TEST(Cp1252, NichtDarstellbaresWirdFragezeichen) {
  // Byte 80h stands for the euro sign, so the C1 control U+0080 has no byte left.
  EXPECT_EQ(cp1252::from_unicode(U'\u0080'), '?');  // C1 control with an assigned code
  EXPECT_EQ(cp1252::from_unicode(U'\u03A9'), '?');
  EXPECT_EQ(cp1252::from_unicode(U'\U0001F600'), '?');
}

TEST(Cp1252, Utf8TexteHinUndZurueck) {
  std::string alle;
  for (int b = 0; b < 256; ++b)
    alle.push_back(static_cast<char>(b));
  EXPECT_EQ(cp1252::from_utf8(cp1252::to_utf8(alle)), alle);
  EXPECT_EQ(cp1252::to_utf8("\x80 gr\xF6\xDF"
                            "e"),
            "€ größe");
  EXPECT_EQ(cp1252::from_utf8("€ Größe Ω"),
            "\x80 Gr\xF6\xDF"
            "e ?");
}

// Each byte of a broken sequence becomes its own question mark.
TEST(Cp1252, KaputtesUtf8JeBytesEinFragezeichen) {
  EXPECT_EQ(cp1252::from_utf8("a\xC3"), "a?");          // cut short
  EXPECT_EQ(cp1252::from_utf8("\xC0\xAF"), "??");       // overlong
  EXPECT_EQ(cp1252::from_utf8("\xED\xA0\x80"), "???");  // surrogate
  EXPECT_EQ(cp1252::from_utf8("\xFF"
                              "b"),
            "?b");
}

TEST(Cp1252, GrossBuchstaben) {
  // Windows-1252 lower-case letters map to their capitals (E4h→C4h, FFh→9Fh, 9Ah→8Ah); F7h and DFh
  // have none and stay.
  EXPECT_EQ(cp1252::gross(".org$ff \xE4\xFF\x9A\xF7\xDF"), ".ORG$FF \xC4\x9F\x8A\xF7\xDF");
}

}  // namespace
}  // namespace zub
