// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks share: a reproducible pattern of chip bytes and the process's CPU time.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zub::bench {

// n bytes from a linear congruential generator: every run burns the same bytes.
inline std::vector<uint8_t> muster(std::size_t n) {
  std::vector<uint8_t> v(n);
  unsigned x = 1;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return v;
}

// User and system time of this process so far, in seconds.
inline double cpu_s() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

}  // namespace zub::bench
