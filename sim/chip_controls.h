// SPDX-License-Identifier: GPL-3.0-or-later
// What only a simulated adapter has: a socket whose chip the program chooses. A real chip has
// the size it has, and the user puts it in.
#pragma once

#include <string>
#include <string_view>

namespace zub {

class SimulatedChipControls {
 public:
  virtual ~SimulatedChipControls() = default;
  // The chip of type ic_typ in the socket: a smaller image grows to it (SimulatedChip::wachsen).
  // The German note says what happened, empty when nothing did.
  virtual std::string choose_chip(std::string_view ic_typ) = 0;
};

}  // namespace zub
