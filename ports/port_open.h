// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the port backend from the --port text.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/clock.h"
#include "common/modul.h"
#include "ports/port.h"

namespace zub {

// angabe (the --port text): nothing (the parallel port at Port_Adresse through ppdev, the device
// found from /proc/sys/dev/parport/*/base-addr), "parport:/dev/parportN", "io" (ioperm/inb/outb),
// "sim" (simulated adapter and chip, image ZUB-Chip.bin in programm_dir) or "sim:IMAGE". A backend
// that cannot reach the port still returns a Port whose reads give a constant, so the probe finds
// no adapter. "sim" and "sim:IMAGE" take the simulated chip's knobs after a comma:
// "sim:chip.bin,wp,page=4" (see sim/sim_options.h). Returns nullptr with a message in fehler for
// a malformed angabe (art Angabe), and for "sim" when the chip image cannot be read or created or
// has a size no chip has (art Datei).
enum class PortFehler { Angabe, Datei };
std::unique_ptr<Port> port_oeffnen(const std::optional<std::string>& angabe, const ZUB_Modul& modul,
                                   Clock& clock, const std::filesystem::path& programm_dir,
                                   std::string& fehler, PortFehler* art = nullptr);

// The chip image that angabe names ("sim": ZUB-Chip.bin in programm_dir, "sim:IMAGE": IMAGE),
// nothing for any other port.
std::optional<std::filesystem::path> sim_abbild(const std::optional<std::string>& angabe,
                                                const std::filesystem::path& programm_dir);

}  // namespace zub
