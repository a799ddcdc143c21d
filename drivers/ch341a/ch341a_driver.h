// SPDX-License-Identifier: GPL-3.0-or-later
// The CH341A's part of the --port text, for its tests; the adapter itself is a row of the table.
#pragma once

#include <string>
#include <string_view>

#include "drivers/ch341a/ch341a_bus.h"

namespace zub {

// rest: what follows "ch341a" in the --port text: "", ":BUS-ADDR", ":speed=KHZ" or
// ":BUS-ADDR,speed=KHZ" (BUS-ADDR as lsusb shows them, "001-005"). False with a German message
// that names the part it did not take.
bool ch341a_angabe_lesen(std::string_view rest, Ch341aAngabe& angabe, std::string& fehler);

}  // namespace zub
