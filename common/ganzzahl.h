// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of whole numbers in option values (--fill, --page-size, speed=, page=, ...):
// digits only, no sign, no spaces; with hex, "0x" or "0X" then hexadecimal digits.
#pragma once

#include <optional>
#include <string_view>

namespace zub {

// The number text spells, from lo to hi; nothing for anything else.
std::optional<long> ganzzahl_lesen(std::string_view text, long lo, long hi, bool hex = false);

}  // namespace zub
