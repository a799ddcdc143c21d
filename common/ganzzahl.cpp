// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ganzzahl.h"

#include <charconv>

namespace zub {

std::optional<long> ganzzahl_lesen(std::string_view text, long lo, long hi, bool hex) {
  int basis = 10;
  if (hex && text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
    text.remove_prefix(2);
    basis = 16;
  }
  // from_chars takes a minus sign; a value here never has one.
  if (text.empty() || text.front() == '-') return std::nullopt;
  long wert = 0;
  const auto [ende, ec] = std::from_chars(text.data(), text.data() + text.size(), wert, basis);
  if (ec != std::errc() || ende != text.data() + text.size() || wert < lo || wert > hi)
    return std::nullopt;
  return wert;
}

}  // namespace zub
