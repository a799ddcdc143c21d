// SPDX-License-Identifier: GPL-3.0-or-later
// How the adapter hangs on the parallel port: which register bit drives each line of the
// two-wire bus and where the data line comes back. The bit-banged bus, the window's byte walk,
// the simulated adapter and the bus trace all read this one row.
#pragma once

#include <cstdint>

namespace zub {

struct AdapterWiring {
  struct Bit {
    int32_t offset;  // register address = base address + offset
    uint8_t mask;
  };
  Bit scl;      // the clock line: bit set = clock high
  Bit sda_out;  // the data line as the master drives it: bit set = released (open drain)
  Bit sda_in;   // the data line as it is: bit set while the line is high
};

// Data register bit 0 (pin 2) drives the clock, control register bit 0 (pin 1) the data line,
// and the line comes back on ACK (status bit 6, pin 10).
inline constexpr AdapterWiring kZubAdapter{{0, 0x01}, {2, 0x01}, {1, 0x40}};

}  // namespace zub
