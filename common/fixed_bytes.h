// SPDX-License-Identifier: GPL-3.0-or-later
// A zero-filled byte array of fixed size that lives on the heap: the image of the largest chip
// (256 KiB) is too large for a stack frame, and the window, the command line and the tests all
// hold one or two of them in local variables. It behaves like std::array<uint8_t, N>.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zub {

template <std::size_t N>
class FixedBytes {
 public:
  FixedBytes() : bytes_(N, 0) {}
  // No move: a moved-from vector would be empty, and the size is part of the type. A copy is
  // cheap against any chip access.
  FixedBytes(const FixedBytes&) = default;
  FixedBytes& operator=(const FixedBytes&) = default;

  static constexpr std::size_t size() { return N; }
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  uint8_t& operator[](std::size_t i) { return bytes_[i]; }
  const uint8_t& operator[](std::size_t i) const { return bytes_[i]; }
  uint8_t* begin() { return data(); }
  uint8_t* end() { return data() + N; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + N; }
  void fill(uint8_t wert) { std::fill(bytes_.begin(), bytes_.end(), wert); }

  bool operator==(const FixedBytes&) const = default;

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace zub
