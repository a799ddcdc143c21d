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

}  // namespace zub::test
