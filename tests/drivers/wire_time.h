// SPDX-License-Identifier: GPL-3.0-or-later
// What the bytes cost on the wire, for the fakes of the adapters that move whole transactions:
// they advance the virtual clock by it.
#pragma once

#include <chrono>

#include "common/clock.h"

namespace zub::test {

// One byte and its acknowledge: nine clock periods.
inline Clock::duration byte_zeit(int khz) {
  return std::chrono::nanoseconds(9 * 1'000'000 / khz);
}

}  // namespace zub::test
