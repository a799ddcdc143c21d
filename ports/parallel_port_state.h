// SPDX-License-Identifier: GPL-3.0-or-later
// What the parallel-port adapter knows of its port while it runs: the settings it was opened with
// (the port's base address, the device code), the register addresses and the status readings of
// the probe (Programmer_Pruefen), and the two bytes found at start. The parallel-port adapter owns
// it and takes the settings from ZUB_Modul when it opens and when they change; the window's walk,
// the bit-banged bus and the bus trace read it.
#pragma once

#include <cstdint>

#include "common/modul.h"

namespace zub {

struct ParallelPortState {
  int32_t Port_Adresse = 888;  // the base the probe derives the three registers from
  uint8_t Device_Code_Bit7 = 1;
  uint8_t Device_Code_Bit6 = 0;
  uint8_t Device_Code_Bit5 = 1;
  uint8_t Device_Code_Bit4 = 0;

  void take_settings(const ZUB_Modul& modul) {
    Port_Adresse = modul.Port_Adresse;
    Device_Code_Bit7 = modul.Device_Code_Bit7;
    Device_Code_Bit6 = modul.Device_Code_Bit6;
    Device_Code_Bit5 = modul.Device_Code_Bit5;
    Device_Code_Bit4 = modul.Device_Code_Bit4;
  }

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
