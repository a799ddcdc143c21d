// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252, the code page of the program's files. The table is total and reversible: the
// five unassigned codes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to U+0081, U+008D, U+008F, U+0090,
// U+009D. A character Windows-1252 cannot hold is written as "?".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zub::cp1252 {

char32_t to_unicode(uint8_t byte);
// The Windows-1252 code of a character, or '?' when the code page has none.
uint8_t from_unicode(char32_t c);

// Whole texts: Windows-1252 bytes <-> UTF-8.
std::string to_utf8(std::string_view bytes);
std::string from_utf8(std::string_view utf8);

// Upper case as the Western code page knows it (a-z, the accented letters, š œ ž ÿ); every
// other byte stays.
uint8_t gross(uint8_t byte);
std::string gross(std::string_view bytes);

}  // namespace zub::cp1252
