// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/zahl_lesen.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace zub {
namespace {

struct ZahlFall {
  std::string text;
  double erwartet;
};

class ZahlLesenTest : public testing::TestWithParam<ZahlFall> {};

TEST_P(ZahlLesenTest, LiestDieZahlAmAnfang) {
  // EXPECT_EQ compares the doubles exactly, so each expected value must be the exact result and
  // not merely a close one.
  EXPECT_EQ(Zahl_Lesen(GetParam().text), GetParam().erwartet)
      << "text: \"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Beispiele, ZahlLesenTest,
    testing::Values(
        // The shared examples.
        ZahlFall{"12abc", 12}, ZahlFall{".5", 0.5}, ZahlFall{"1 2", 12}, ZahlFall{"1e2", 100},
        ZahlFall{"1,5", 1}, ZahlFall{"abc", 0}, ZahlFall{"", 0}, ZahlFall{"&HFF", 255},
        ZahlFall{"&HFFFF", -1}, ZahlFall{"-3", -3},
        // Blanks, tabs and line feeds vanish anywhere; a carriage return does not.
        ZahlFall{"\t1\n2 3", 123}, ZahlFall{"- 3", -3}, ZahlFall{"1 e 2", 100},
        ZahlFall{"&H F F", 255}, ZahlFall{"1\r2", 1},
        // Decimal forms.
        ZahlFall{"+5", 5}, ZahlFall{"-.5", -0.5}, ZahlFall{"5.", 5}, ZahlFall{"1.2.3", 1.2},
        ZahlFall{"1D2", 100}, ZahlFall{"1d-1", 0.1}, ZahlFall{"2E+3x", 2000}, ZahlFall{"1e", 1},
        ZahlFall{"1e+", 1}, ZahlFall{"3ex", 3}, ZahlFall{".", 0}, ZahlFall{"-", 0},
        ZahlFall{"+-1", 0}, ZahlFall{"007", 7}, ZahlFall{"0.000", 0}, ZahlFall{"1e-999", 0},
        ZahlFall{"0.0000000000000000000000000001e28", 1}, ZahlFall{"255.5", 255.5},
        ZahlFall{"-&HFF", 0},
        // Hexadecimal and octal with the 16-bit and 32-bit two's-complement rule.
        ZahlFall{"&h7fff", 32767}, ZahlFall{"&H8000", -32768}, ZahlFall{"&H10000", 65536},
        ZahlFall{"&H7FFFFFFF", 2147483647}, ZahlFall{"&H80000000", -2147483648.0},
        ZahlFall{"&HFFFFFFFF", -1}, ZahlFall{"&H0000FFFF", -1}, ZahlFall{"&H", 0},
        ZahlFall{"&Hxyz", 0}, ZahlFall{"&H1G", 1}, ZahlFall{"&O17", 15}, ZahlFall{"&o177777", -1},
        ZahlFall{"&O8", 0}, ZahlFall{"&X1", 0}, ZahlFall{"&", 0},
        // Beyond 32 bits a hexadecimal number keeps its value (so it is never taken for a
        // small or negative one).
        ZahlFall{"&H100000000", 4294967296.0}, ZahlFall{"&H1FFFFFFFF", 8589934591.0}));

TEST(ZahlLesen, ExponentUeberDenBereichGibtDieGroessteZahl) {
  // An exponent or a hexadecimal value beyond double's range saturates at the largest double,
  // keeping its sign; 300 'F' digits are far past that range.
  EXPECT_EQ(Zahl_Lesen("1e999"), std::numeric_limits<double>::max());
  EXPECT_EQ(Zahl_Lesen("-1e99999999999999999999"), -std::numeric_limits<double>::max());
  EXPECT_EQ(Zahl_Lesen("&H" + std::string(300, 'F')), std::numeric_limits<double>::max());
}

// What the number leaves: whether there was one, and the text after it, as it stands.
struct RestFall {
  std::string text;
  double wert;
  // zahl is false when no digit was read, even though wert is still 0.
  bool zahl;
  // Blanks around the rest are dropped but blanks inside it stay (" 1 2 x y " leaves "x y"), and a
  // carriage return is not a blank, so "1\r2" leaves "\r2".
  std::string rest;
};

class ZahlMitRestTest : public testing::TestWithParam<RestFall> {};

TEST_P(ZahlMitRestTest, NenntDenRest) {
  const RestFall& f = GetParam();
  const Zahlbefund b = read_number_with_rest(f.text);
  EXPECT_EQ(b.wert, f.wert) << f.text;
  EXPECT_EQ(b.zahl, f.zahl) << f.text;
  EXPECT_EQ(b.rest, f.rest) << f.text;
  // Every case also pins read_number_with_rest's value to Zahl_Lesen's for the same text.
  EXPECT_EQ(b.wert, Zahl_Lesen(f.text)) << f.text;
}

INSTANTIATE_TEST_SUITE_P(
    Beispiele, ZahlMitRestTest,
    testing::Values(RestFall{"12abc", 12, true, "abc"}, RestFall{"1 2", 12, true, ""},
                    RestFall{" 1 2 x y ", 12, true, "x y"}, RestFall{"1,5", 1, true, ",5"},
                    RestFall{"abc", 0, false, "abc"}, RestFall{"", 0, false, ""},
                    RestFall{"  ", 0, false, ""}, RestFall{" - ", 0, false, "-"},
                    RestFall{".", 0, false, "."}, RestFall{"0", 0, true, ""},
                    RestFall{"1e", 1, true, "e"}, RestFall{"1 e 2x", 100, true, "x"},
                    RestFall{"1e+", 1, true, "e+"}, RestFall{"&HFFZZ", 255, true, "ZZ"},
                    RestFall{"&H", 0, false, "&H"}, RestFall{"&o 17 8", 15, true, "8"},
                    RestFall{"&HG", 0, false, "&HG"}, RestFall{"1\r2", 1, true, "\r2"},
                    RestFall{"2.5e2", 250, true, ""}, RestFall{"5.", 5, true, ""}));

TEST(RundenGerade, HalbeZumGeradenNachbarn) {
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Other values round
  // to the nearest integer.
  EXPECT_EQ(runden_gerade(2.5), 2);
  EXPECT_EQ(runden_gerade(3.5), 4);
  EXPECT_EQ(runden_gerade(-2.5), -2);
  EXPECT_EQ(runden_gerade(2.4), 2);
  EXPECT_EQ(runden_gerade(2.6), 3);
  EXPECT_EQ(runden_gerade(-0.4), 0);
  EXPECT_EQ(runden_gerade(127), 127);
}

struct TextFall {
  double wert;
  std::string erwartet;
};

class ZahlentextTest : public testing::TestWithParam<TextFall> {};

TEST_P(ZahlentextTest, MitVorzeichenstelle) {
  EXPECT_EQ(Zahlentext(GetParam().wert), GetParam().erwartet);
}

INSTANTIATE_TEST_SUITE_P(Beispiele, ZahlentextTest,
                         testing::Values(TextFall{888, " 888"}, TextFall{-3, "-3"},
                                         TextFall{0, " 0"}, TextFall{1200, " 1200"},
                                         TextFall{-150.5, "-150.5"}, TextFall{0.5, " .5"},
                                         TextFall{-0.25, "-.25"}, TextFall{1234567, " 1234567"},
                                         TextFall{12345678, " 1.234568E+07"},
                                         TextFall{0.0001, " .0001"}, TextFall{0.00001, " 1E-05"},
                                         TextFall{3.14159265, " 3.141593"},
                                         TextFall{1e10, " 1E+10"}));

TEST(Zahlentext, GanzeZahlen) {
  EXPECT_EQ(Zahlentext(888), " 888");
  // The int64_t overload prints every digit: -2147483648 has ten digits and still stays out of E
  // notation.
  EXPECT_EQ(Zahlentext(int64_t{-2147483648LL}), "-2147483648");
  EXPECT_EQ(Zahlentext(3), " 3");
}

}  // namespace
}  // namespace zub
