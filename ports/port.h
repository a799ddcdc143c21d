// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel port as the program sees it: one byte read or written at an I/O address, in
// call order, without buffering. Backends: ppdev, direct I/O, the simulated adapter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/chip_controls.h"

namespace zub {

class Port {
 public:
  virtual ~Port() = default;

  // Register addresses below 3 belong to a base address of 0, which is never a parallel port
  // (on a PC it is the DMA controller): such an access never reaches the backend. A read there
  // gives kKeinPort, like a port where nothing answers, so the probe fails.
  uint8_t read_register(int32_t adresse) {
    return adresse < kKleinsteAdresse ? kKeinPort : lesen(adresse);
  }
  void write_register(int32_t adresse, uint8_t wert) {
    if (adresse >= kKleinsteAdresse) schreiben(adresse, wert);
  }

  // Why the port cannot be reached (no device, no permission, ...), for a note beside
  // "Brenner nicht gefunden !"; empty while nothing went wrong.
  virtual std::string hinweis() const { return {}; }
  // The level of the data wire itself (master AND chip), where the backend models the wire; a
  // real port shows the wire only through its status register, so nothing there.
  virtual std::optional<bool> wire_sda() const { return std::nullopt; }
  // The socket of a simulated adapter, whose chip the program chooses; nullptr for a real port.
  virtual SimulatedChipControls* chip_controls() { return nullptr; }

  static constexpr int32_t kKleinsteAdresse = 3;
  static constexpr uint8_t kKeinPort = 0xFF;

 protected:
  virtual uint8_t lesen(int32_t adresse) = 0;
  virtual void schreiben(int32_t adresse, uint8_t wert) = 0;
};

}  // namespace zub
