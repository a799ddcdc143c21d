// SPDX-License-Identifier: GPL-3.0-or-later
// Random chip content that is the same in every run: a chip filled so does not repeat itself,
// so detection, mirrors and round trips cannot pass by chance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace zub::test {

inline std::vector<uint8_t> zufall(std::size_t n, unsigned saat) {
  std::mt19937 gen(saat);
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v)
    b = static_cast<uint8_t>(gen());
  return v;
}

// Repeats every 256 bytes: mirrored writes of a larger type leave it whole.
inline std::vector<uint8_t> muster(std::size_t n) {
  std::vector<uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = static_cast<uint8_t>(i * 7 + 3);
  return v;
}

}  // namespace zub::test
