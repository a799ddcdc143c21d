// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/zahl_lesen.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/message.h"

namespace zub {

namespace {

bool wird_uebergangen(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

int hex_ziffer(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int okt_ziffer(char c) {
  return (c >= '0' && c <= '7') ? c - '0' : -1;
}

// "&H" and "&O" numbers: up to FFFF a 16-bit, up to FFFFFFFF a 32-bit two's-complement number.
// A longer number keeps its plain (positive) value, so every range check downstream reports it
// as too large instead of letting it wrap into the chip's range.
double basis_zahl(const std::string& s, size_t pos, int basis) {
  double wert = 0;
  for (; pos < s.size(); ++pos) {
    const int z = basis == 16 ? hex_ziffer(s[pos]) : okt_ziffer(s[pos]);
    if (z < 0) break;
    wert = wert * basis + z;
  }
  if (std::isinf(wert)) return std::numeric_limits<double>::max();
  if (wert <= 0xFFFF) return wert >= 0x8000 ? wert - 65536.0 : wert;
  if (wert <= 0xFFFFFFFFu) return wert >= 0x80000000u ? wert - 4294967296.0 : wert;
  return wert;
}

bool ziffer(char c) {
  return c >= '0' && c <= '9';
}

// The number at the start of s, a text without blanks; genommen: how many characters of s the
// number takes, 0 where s does not begin with one.
double lesen(const std::string& s, size_t& genommen) {
  genommen = 0;
  if (s.size() >= 2 && s[0] == '&') {
    const int basis = (s[1] == 'H' || s[1] == 'h') ? 16 : (s[1] == 'O' || s[1] == 'o') ? 8 : 0;
    if (basis != 0) {
      size_t ende = 2;
      while (ende < s.size() && (basis == 16 ? hex_ziffer(s[ende]) : okt_ziffer(s[ende])) >= 0)
        ++ende;
      if (ende > 2) genommen = ende;
      return basis_zahl(s, 2, basis);
    }
  }

  size_t i = 0;
  bool negativ = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativ = s[i++] == '-';

  // The mantissa without its point, and where the point stood.
  std::string ziffern;
  long long punkt_stelle = -1;
  for (; i < s.size(); ++i) {
    if (ziffer(s[i])) {
      ziffern.push_back(s[i]);
    } else if (s[i] == '.' && punkt_stelle < 0) {
      punkt_stelle = static_cast<long long>(ziffern.size());
    } else {
      break;
    }
  }
  if (ziffern.empty()) return 0;
  if (punkt_stelle < 0) punkt_stelle = static_cast<long long>(ziffern.size());
  genommen = i;

  // Exponent: "E" or "D"; a marker without digits is not part of the number. Its value is
  // capped far beyond the range of a double, so a long run of digits cannot overflow.
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    bool exp_negativ = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp_negativ = s[j++] == '-';
    if (j < s.size() && ziffer(s[j])) {
      for (; j < s.size() && ziffer(s[j]); ++j)
        if (exponent < 100000) exponent = exponent * 10 + (s[j] - '0');
      if (exp_negativ) exponent = -exponent;
      genommen = j;
    }
  }

  // Leading zeros say nothing about the value; drop them so the decimal exponent of the first
  // significant digit is known.
  size_t erste = ziffern.find_first_not_of('0');
  if (erste == std::string::npos) return 0;
  const long long stellen = static_cast<long long>(ziffern.size() - erste);
  const long long exp10 = exponent + punkt_stelle - static_cast<long long>(erste) - stellen;
  // The value is 0.ddd x 10^(exp10 + stellen); beyond the range of a double it is capped at the
  // largest finite number, below it becomes 0.
  const long long groesse = exp10 + stellen;
  const double maximum = std::numeric_limits<double>::max();
  if (groesse > 400) return negativ ? -maximum : maximum;
  if (groesse < -400) return 0;

  std::string normiert = ziffern.substr(erste);
  normiert += 'e';
  normiert += std::to_string(exp10);
  double wert = 0;
  auto [p, ec] = std::from_chars(normiert.data(), normiert.data() + normiert.size(), wert);
  (void)p;
  if (ec == std::errc::result_out_of_range) wert = groesse > 0 ? maximum : 0.0;
  if (std::isinf(wert)) wert = maximum;
  return negativ && wert != 0 ? -wert : wert;
}

std::string_view ohne_blanks_am_rand(std::string_view t) {
  const size_t anfang = t.find_first_not_of(" \t\n");
  if (anfang == std::string_view::npos) return {};
  return t.substr(anfang, t.find_last_not_of(" \t\n") - anfang + 1);
}

}  // namespace

Zahlbefund read_number_with_rest(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (!wird_uebergangen(c)) s.push_back(c);
  size_t genommen = 0;
  Zahlbefund b;
  b.wert = lesen(s, genommen);
  b.zahl = genommen > 0;
  // The rest begins after as many characters of text as the number took, blanks passed over.
  size_t pos = 0;
  for (size_t n = 0; pos < text.size() && n < genommen; ++pos)
    if (!wird_uebergangen(text[pos])) ++n;
  b.rest = ohne_blanks_am_rand(text.substr(pos));
  return b;
}

double Zahl_Lesen(std::string_view text) {
  return read_number_with_rest(text).wert;
}

double runden_gerade(double x) {
  if (!std::isfinite(x)) return x;
  const double unten = std::floor(x);
  const double rest = x - unten;
  if (rest < 0.5) return unten;
  if (rest > 0.5) return unten + 1;
  return std::fmod(unten, 2.0) == 0 ? unten : unten + 1;
}

std::string Zahlentext(int64_t wert) {
  if (wert < 0) return std::to_string(wert);
  return " " + std::to_string(wert);
}

std::string dezimal_komma(double wert, int stellen) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", stellen, wert);
  std::string t = text;
  // German writes a decimal comma, English keeps the point.
  if (const std::size_t punkt = t.find('.');
      punkt != std::string::npos && language_in_use() == Language::German)
    t[punkt] = ',';
  return t;
}

std::string Zahlentext(double wert) {
  const float f = static_cast<float>(wert);
  if (std::isnan(f)) return " 0";
  if (f == 0) return " 0";
  const std::string vorzeichen = f < 0 ? "-" : " ";
  const double betrag = std::fabs(static_cast<double>(f));
  if (std::isinf(f)) return vorzeichen + "1E+38";

  // Seven significant digits, as a single-precision number holds them; the decimal exponent of
  // the rounded value decides between plain and exponent form.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", betrag);
  std::string mantisse(buf, 8);  // d.dddddd
  const int exp10 = std::atoi(buf + 9);
  std::string ziffern;
  for (char c : mantisse)
    if (c != '.') ziffern.push_back(c);
  while (ziffern.size() > 1 && ziffern.back() == '0')
    ziffern.pop_back();

  std::string text;
  if (exp10 >= 7 || exp10 < -4) {
    text = ziffern.substr(0, 1);
    if (ziffern.size() > 1) text += "." + ziffern.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
    text += e;
  } else if (exp10 >= 0) {
    const size_t ganz = static_cast<size_t>(exp10) + 1;
    if (ziffern.size() <= ganz) {
      text = ziffern + std::string(ganz - ziffern.size(), '0');
    } else {
      text = ziffern.substr(0, ganz) + "." + ziffern.substr(ganz);
    }
  } else {
    // Below 1 the text begins with the point: .5, .0001
    text = "." + std::string(static_cast<size_t>(-exp10 - 1), '0') + ziffern;
  }
  return vorzeichen + text;
}

}  // namespace zub
