// SPDX-License-Identifier: GPL-3.0-or-later
// What a burn has to write when the chip's content is known: per page, the run from the first to
// the last byte that differs (the bytes between keep their value, so writing them changes
// nothing), never crossing a page. A chip that already holds the image gets no write at all,
// and every cell is written no more often than its content changes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "source/abbild.h"

namespace zub {

// alt: what the chip holds; neu: what it shall hold (the same length); page_size: a power of two.
inline std::vector<Bereich> geaenderte_laeufe(std::span<const uint8_t> alt,
                                              std::span<const uint8_t> neu, int page_size) {
  std::vector<Bereich> laeufe;
  const std::size_t n = std::min(alt.size(), neu.size());
  const auto seite = static_cast<std::size_t>(page_size);
  for (std::size_t anfang = 0; anfang < n; anfang += seite) {
    const std::size_t ende = std::min(n, anfang + seite);
    std::size_t erstes = ende, letztes = ende;
    for (std::size_t i = anfang; i < ende; ++i)
      if (alt[i] != neu[i]) {
        if (erstes == ende) erstes = i;
        letztes = i;
      }
    if (erstes != ende)
      laeufe.push_back(
          {static_cast<uint32_t>(erstes), static_cast<uint32_t>(letztes - erstes + 1)});
  }
  return laeufe;
}

// The image a patch burn leaves: the chip's content with the named runs taken from the file.
inline std::vector<uint8_t> mit_flicken(std::span<const uint8_t> alt,
                                        std::span<const uint8_t> datei,
                                        std::span<const Bereich> bereiche) {
  std::vector<uint8_t> neu(alt.begin(), alt.end());
  for (const Bereich& b : bereiche)
    for (uint32_t a = b.anfang; a < b.ende() && a < neu.size() && a < datei.size(); ++a)
      neu[a] = datei[a];
  return neu;
}

}  // namespace zub
