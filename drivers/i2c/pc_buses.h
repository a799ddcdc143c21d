// SPDX-License-Identifier: GPL-3.0-or-later
// The PC's own I2C buses, told by the name the kernel gives their adapter or by the PCI device
// it sits on: the mainboard's SMBus carries the memory modules' SPD EEPROMs at 0x50 to 0x57, the
// graphics card's buses the monitors' EDID at 0x50 and the card's own EEPROMs. A write there can
// leave a PC that no longer boots or a monitor that no longer tells its modes, so these buses are
// read, and written only when the user insists.
// The one rule, its list of names and its PCI classes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/message.h"

namespace zub {

struct PcBus {
  std::string_view name_teil;  // a part of the adapter's name
  Message traegt;              // what the bus carries, as the messages say it
  bool am_anfang = false;      // the name begins with name_teil (a part too common elsewhere)
};

inline constexpr Message kSpd = Message("die SPD-EEPROMs der Speichermodule");
inline constexpr Message kEdid = Message("die EDID-EEPROMs der Monitore");
inline constexpr Message kGrafikkarte = Message("die EEPROMs der Grafikkarte");
inline constexpr Message kGrafik =
    Message("die EEPROMs der Grafikkarte oder die EDID-EEPROMs der Monitore");

// The names the kernel's drivers give these buses, the more particular before the more general.
inline constexpr std::array<PcBus, 18> kPcBusse{{
    {"SMBus I801", kSpd},
    {"SMBus PIIX4", kSpd},
    {"SMBus nForce2", kSpd},
    // every other mainboard SMBus ("SMBus ALI1535 adapter", "SMBus2 AMD8111", "SiS96x SMBus",
    // "SMBus iSMT adapter", ...)
    {"SMBus", kSpd},
    // The graphics card's own EEPROMs: amdgpu's RAS error log and FRU data, the USB-C
    // controller's firmware on NVIDIA's cards.
    {"AMDGPU SMU", kGrafikkarte},
    {"AMDGPU EEPROM", kGrafikkarte},
    {"NVIDIA GPU I2C", kGrafikkarte},
    {"i915 gmbus", kEdid},
    {"DPDDC", kEdid},       // i915's DisplayPort DDC, as older kernels name it
    {"AUX ", kEdid, true},  // ... and newer ones: "AUX B/DDI B/PHY B"
    {"AMDGPU", kEdid},  // "AMDGPU DM i2c hw bus 0", "AMDGPU DM aux hw bus 1", "AMDGPU i2c hw bus"
    {"Radeon", kEdid},  // "Radeon i2c hw bus", "Radeon i2c bit bus", "Radeon aux bus"
    {"nvkm-", kEdid, true},  // nouveau: "nvkm-0000:01:00.0-bus-0005", "...-aux-0006"
    {"nouveau", kEdid},
    {"NVIDIA i2c adapter", kEdid},
    {"gma500", kEdid},
    {"i915", kEdid},
    {"gmbus", kEdid},
}};

// What the bus of the adapter named name carries when it is one of the PC's own, else nullopt.
// A USB bridge that calls itself an SMBus bridge (the CP2112) is no mainboard bus.
inline std::optional<Message> pc_bus(std::string_view name) {
  if (name.starts_with("CP2112")) return std::nullopt;
  for (const PcBus& b : kPcBusse)
    if (b.am_anfang ? name.starts_with(b.name_teil)
                    : name.find(b.name_teil) != std::string_view::npos)
      return b.traegt;
  return std::nullopt;
}

// What a bus carries whose adapter sits on a PCI device of this class (its sysfs "class", as
// 0x030000), for the adapters no name above tells: every bus of a display controller (base class
// 03) and of an SMBus controller (0c05).
inline std::optional<Message> pc_bus_klasse(uint32_t pci_klasse) {
  if ((pci_klasse >> 16) == 0x03) return kGrafik;
  if ((pci_klasse >> 8) == 0x0c05) return kSpd;
  return std::nullopt;
}

}  // namespace zub
