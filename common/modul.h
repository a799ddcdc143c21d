// SPDX-License-Identifier: GPL-3.0-or-later
// The settings ZUB_Modul: the nine lines of ZUB.ini and the window's position; one object, owned
// by the application (or the command line) and passed by reference to whatever needs it. What
// the parallel port holds while it runs is the parallel-port adapter's
// (ports/parallel_port_state.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/message.h"

namespace zub {

struct ZUB_Modul {
  int32_t Port_Adresse = 888;  // base I/O address of the parallel port

  uint8_t Device_Code_Bit7 = 1;
  uint8_t Device_Code_Bit6 = 0;
  uint8_t Device_Code_Bit5 = 1;
  uint8_t Device_Code_Bit4 = 0;
  std::string IC_Typ = "24C02";
  // The device code bits as the high nibble's four bits (1010 for every 24-series part).
  uint8_t device_code() const {
    return static_cast<uint8_t>((Device_Code_Bit7 & 1) << 3 | (Device_Code_Bit6 & 1) << 2 |
                                (Device_Code_Bit5 & 1) << 1 | (Device_Code_Bit4 & 1));
  }
  std::string Datenformat = "Dez";

  // The main window's outer top-left corner in 1/1440 inch, when the settings file gave one.
  std::optional<float> window_top;
  std::optional<float> window_left;

  // The lines after the ninth, which a reader of nine lines never sees: the Brenner as its --port
  // text (nothing: no tenth line), and the main window's size in 1/1440 inch.
  std::optional<std::string> Brenner;
  std::optional<float> window_width;
  std::optional<float> window_height;
  // The language the user chose in the options; nothing: the system's (the locale's). Read at
  // the start, before the window or a command speaks.
  std::optional<Language> language;
};

}  // namespace zub
