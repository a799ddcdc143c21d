// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the number at the start of a text, and writing a number as the program's files do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

// The number at the start of a text: blanks, tabs and line feeds are dropped wherever they
// stand; "&H"/"&O" prefixes with the 16-bit and 32-bit two's-complement rule; otherwise sign,
// digits with one ".", exponent with "E" or "D"; the longest leading number; no number gives 0.
// A hexadecimal or octal number beyond 32 bits keeps its plain positive value, so range checks
// report it as too large; a decimal number beyond the range of a double gives the largest finite
// double (with its sign), one below it gives 0. The result is never infinite or NaN.
double Zahl_Lesen(std::string_view text);

// Zahl_Lesen with what it passed over: whether the text begins with a number at all, and the text
// after the number as it stands in text, without the blanks around it (a view into text).
struct Zahlbefund {
  double wert = 0;
  bool zahl = false;
  std::string_view rest;
};
Zahlbefund read_number_with_rest(std::string_view text);

// Rounds to the nearest whole number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
double runden_gerade(double x);

// The number text of a value: a sign place in front (one blank, or "-"), whole numbers without
// a point, single-precision values with at most seven significant digits.
std::string Zahlentext(double wert);
std::string Zahlentext(int64_t wert);
inline std::string Zahlentext(int wert) {
  return Zahlentext(static_cast<int64_t>(wert));
}

// A number for a message: stellen places after a decimal comma in German ("5,0", "0,42"), after
// a point in English ("5.0").
std::string dezimal_komma(double wert, int stellen);

}  // namespace zub
