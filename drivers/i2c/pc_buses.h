// SPDX-License-Identifier: GPL-3.0-or-later
// The PC's own I2C buses, told by the name the kernel gives their adapter: the mainboard's
// SMBus carries the memory modules' SPD EEPROMs at 0x50 to 0x57, the graphics card's buses the
// monitors' EDID at 0x50. A write there can leave a PC that no longer boots or a monitor that no
// longer tells its modes, so these buses are read, and written only when the user insists.
// The one rule and its list of names.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zub {

struct PcBus {
  std::string_view name_teil;  // a part of the adapter's name
  std::string_view traegt;     // what the bus carries, as the messages say it
};

inline constexpr std::string_view kSpd = "die SPD-EEPROMs der Speichermodule";
inline constexpr std::string_view kEdid = "die EDID-EEPROMs der Monitore";

inline constexpr std::array<PcBus, 10> kPcBusse{{
    {"SMBus I801", kSpd},
    {"SMBus PIIX4", kSpd},
    {"SMBus nForce2", kSpd},
    {"SMBus", kSpd},  // every other mainboard SMBus ("SMBus ALI1535 adapter", ...)
    {"i915 gmbus", kEdid},
    {"DPDDC", kEdid},  // i915's DisplayPort DDC
    {"AMDGPU DM", kEdid},
    {"nouveau", kEdid},
    {"NVIDIA i2c adapter", kEdid},
    {"Radeon i2c", kEdid},
}};

// What the bus of the adapter named name carries when it is one of the PC's own, else nullopt.
// A USB bridge that calls itself an SMBus bridge (the CP2112) is no mainboard bus.
inline std::optional<std::string_view> pc_bus(std::string_view name) {
  if (name.starts_with("CP2112")) return std::nullopt;
  for (const PcBus& b : kPcBusse)
    if (name.find(b.name_teil) != std::string_view::npos) return b.traegt;
  return std::nullopt;
}

}  // namespace zub
