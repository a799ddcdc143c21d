// SPDX-License-Identifier: GPL-3.0-or-later
// What the parallel-port adapter knows of its port while it runs: the register addresses and the
// status readings of the probe (Programmer_Pruefen), and the two bytes found at start. The
// parallel-port adapter owns it; the window's walk, the bit-banged bus and the bus trace read it.
#pragma once

#include <cstdint>

namespace zub {

struct ParallelPortState {
  // Set by the probe from Port_Adresse.
  int32_t Daten_Port = 0;   // Port_Adresse: bit 0 drives the clock line
  int32_t Status_Port = 0;  // Port_Adresse + 1: the data line comes back here
  int32_t Steuer_Port = 0;  // Port_Adresse + 2: bit 0 drives the data line (1 released)
  uint8_t SDA_Status_High = 0;
  uint8_t SDA_Status_Low = 0;

  // The two port bytes read at startup and written back at exit.
  uint8_t Port_Daten_Start = 0;
  uint8_t Port_Status_Start = 0;
};

}  // namespace zub
