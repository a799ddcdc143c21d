// SPDX-License-Identifier: GPL-3.0-or-later
// The CH341A's part of the --port text, for its tests; the adapter itself is a row of the table.
#pragma once

#include <string>
#include <string_view>

#include "drivers/ch341a/ch341a_bus.h"
#include "drivers/port_spec.h"

namespace zub {

// a: "ch341a", "ch341a:BUS-ADDR", "ch341a:speed=KHZ" or "ch341a:BUS-ADDR,speed=KHZ" (BUS-ADDR
// as lsusb shows them, "001-005"). False with a message that names the part it did not
// take.
bool ch341a_angabe_lesen(const PortSpec& a, Ch341aAngabe& angabe, std::string& fehler);

}  // namespace zub
