// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32 (IEEE 802.3, reflected, polynomial 0xEDB88320), as zip, PNG and `crc32` compute it: the
// short checksum in a backup's name and in a production log.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zub {

namespace crc32_detail {
constexpr std::array<uint32_t, 256> tabelle() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
inline constexpr std::array<uint32_t, 256> kTabelle = tabelle();
}  // namespace crc32_detail

constexpr uint32_t crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes)
    c = crc32_detail::kTabelle[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace zub
