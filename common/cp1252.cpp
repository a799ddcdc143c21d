// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/cp1252.h"

#include <array>

namespace zub::cp1252 {

namespace {

// 0x80 to 0x9F; the five codes the code page leaves unassigned stand for the C1 control of the
// same number, so every byte has exactly one character and back.
constexpr std::array<char32_t, 32> kObereSteuerzone{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

void utf8_anhaengen(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Every character of the table lies below U+10000.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

char32_t to_unicode(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kObereSteuerzone[byte - 0x80];
  return byte;
}

uint8_t from_unicode(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
  for (size_t i = 0; i < kObereSteuerzone.size(); ++i)
    if (kObereSteuerzone[i] == c) return static_cast<uint8_t>(0x80 + i);
  return '?';
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char b : bytes)
    utf8_anhaengen(out, to_unicode(static_cast<uint8_t>(b)));
  return out;
}

std::string from_utf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    int laenge = 0;
    char32_t c = 0;
    if (b < 0x80) {
      laenge = 1;
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      laenge = 2;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      laenge = 3;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      laenge = 4;
      c = b & 0x07;
    }
    bool gueltig = laenge > 0 && i + laenge <= utf8.size();
    for (int k = 1; gueltig && k < laenge; ++k) {
      const auto f = static_cast<uint8_t>(utf8[i + k]);
      if ((f & 0xC0) != 0x80) {
        gueltig = false;
      } else {
        c = (c << 6) | (f & 0x3F);
      }
    }
    // Overlong forms and surrogates are no characters either.
    if (gueltig) {
      constexpr char32_t kKleinste[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (c < kKleinste[laenge] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) gueltig = false;
    }
    if (!gueltig) {
      // A broken sequence is one unreadable character; go on at the next byte.
      out.push_back('?');
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(from_unicode(c)));
    i += static_cast<size_t>(laenge);
  }
  return out;
}

}  // namespace zub::cp1252

namespace zub::cp1252 {

uint8_t gross(uint8_t b) {
  if (b >= 'a' && b <= 'z') return static_cast<uint8_t>(b - 0x20);
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<uint8_t>(b - 0x20);
  switch (b) {
    case 0x9A:  // š
    case 0x9C:  // œ
    case 0x9E:  // ž
      return static_cast<uint8_t>(b - 0x10);
    case 0xFF:  // ÿ
      return 0x9F;
    default:
      return b;
  }
}

std::string gross(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out)
    c = static_cast<char>(gross(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace zub::cp1252
