// SPDX-License-Identifier: GPL-3.0-or-later
// A Linux I2C bus through i2c-dev: "i2c:/dev/i2c-N", for the group i2c.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "common/message.h"
#include "common/verzeichnis.h"
#include "drivers/driver.h"
#include "drivers/i2c/i2c_dev_bus.h"
#include "drivers/i2c/pc_buses.h"

namespace zub {

namespace {

namespace fs = std::filesystem;

constexpr std::array<HilfeZeile, 1> kHilfe{{
    {"i2c:/dev/i2c-N", Message("Ein I2C-Bus des Kernels über i2c-dev (Gruppe i2c)")},
}};

std::optional<fs::path> sperrpfad(const PortSpec& a, const fs::path&) {
  if (!a.target) return std::nullopt;
  return fs::path(*a.target);
}

fs::path sys_verzeichnis(const DeviceAccess& zugang) {
  return zugang.i2c_sys.empty() ? fs::path(I2cDevBus::kSysVerzeichnis) : zugang.i2c_sys;
}

// The PCI class of the first PCI device above the adapter of bus (its sysfs "class", as
// 0x0c0500): the controller it sits on, a USB bridge's the USB host's. nullopt where there is
// none.
std::optional<uint32_t> pci_klasse(const fs::path& i2c_sys, const std::string& bus) {
  std::error_code ec;
  fs::path p = fs::canonical(i2c_sys / bus / "device", ec);
  if (ec) return std::nullopt;
  for (int tiefe = 0; tiefe < 64 && p.has_relative_path(); ++tiefe, p = p.parent_path()) {
    std::string text;
    if (!datei_lesen(p / "class", text)) continue;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
      text.pop_back();
    if (text.size() != 8 || !text.starts_with("0x") ||
        !std::all_of(text.begin() + 2, text.end(), [](char c) { return std::isxdigit(c) != 0; }))
      continue;
    return static_cast<uint32_t>(std::stoul(text.substr(2), nullptr, 16));
  }
  return std::nullopt;
}

// What bus (i2c-N, its adapter named name) carries when it is one of the PC's own: by its name,
// else by the PCI device it sits on.
std::optional<Message> pc_bus_traegt(const fs::path& i2c_sys, const std::string& bus,
                                     const std::string& name) {
  if (const std::optional<Message> traegt = pc_bus(name)) return traegt;
  if (const std::optional<uint32_t> klasse = pci_klasse(i2c_sys, bus))
    return pc_bus_klasse(*klasse);
  return std::nullopt;
}

// The I2C buses of /sys/class/i2c-dev (i2c-N with its adapter's name), in the order of their
// numbers.
void auflisten(const DeviceAccess& zugang, std::vector<AdapterEintrag>& liste) {
  const fs::path i2c_sys = sys_verzeichnis(zugang);
  std::vector<std::pair<long, AdapterEintrag>> busse;
  std::error_code ec;
  for (fs::directory_iterator it(i2c_sys, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with("i2c-")) continue;
    const std::string nummer = name.substr(4);
    if (nummer.empty() ||
        !std::all_of(nummer.begin(), nummer.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const std::string adapter = i2c_adapter_name(i2c_sys, name);
    AdapterEintrag eintrag{
        .port = "i2c:/dev/" + name,
        .name = adapter.empty() ? std::string(tr("I²C-Bus")) : fill(tr("I²C-Bus: %s"), {adapter})};
    // A bus of the PC itself is for reading: burn and erase refuse it without --force, and the
    // window's list shows it without letting it be chosen.
    if (const std::optional<Message> traegt = pc_bus_traegt(i2c_sys, name, adapter)) {
      eintrag.name += fill(tr(" (Bus des PCs, trägt %s: nur lesen)"), {*traegt});
      eintrag.waehlbar = false;
    }
    busse.push_back({std::stol(nummer), std::move(eintrag)});
  }
  std::sort(busse.begin(), busse.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [nummer, eintrag] : busse)
    liste.push_back(std::move(eintrag));
}

std::unique_ptr<Bus> bus(const PortSpec& a, Clock& clock, const DeviceAccess& zugang,
                         std::string& fehler) {
  if (!a.target || !a.options.empty()) {
    fehler = unbekannte_angabe(a.text);
    return nullptr;
  }
  if (a.target->empty() || a.target->front() != '/') {
    fehler = tr("--port i2c: braucht den Pfad des Geräts, etwa i2c:/dev/i2c-1");
    return nullptr;
  }
  return std::make_unique<I2cDevBus>(fs::path(*a.target), clock,
                                     zugang.i2c ? zugang.i2c : linux_i2c_dev(),
                                     sys_verzeichnis(zugang));
}

std::optional<PcBusTreffer> pc_bus_of(const PortSpec& a, const DeviceAccess& zugang) {
  if (!a.target) return std::nullopt;
  // The device itself, by its number: a link or udev's /dev/char/89:N names the same bus as
  // /dev/i2c-N. A path that is no i2c-dev device opens as none.
  const std::string bus = i2c_bus_von(zugang.i2c ? *zugang.i2c : *linux_i2c_dev(), *a.target);
  if (bus.empty()) return std::nullopt;
  const fs::path i2c_sys = sys_verzeichnis(zugang);
  const std::string name = i2c_adapter_name(i2c_sys, bus);
  const std::optional<Message> traegt = pc_bus_traegt(i2c_sys, bus, name);
  if (!traegt) return std::nullopt;
  return PcBusTreffer{name.empty() ? bus : name, *traegt};
}

std::string clocks_help() {
  return std::string(tr("den eines I²C-Busses des Kernels setzt der Kernel"));
}

}  // namespace

extern const Driver kI2cDriver{
    .kind = "i2c",
    .forms = "i2c:/dev/i2c-N",
    .help = kHilfe,
    .clocks_help = clocks_help,
    .clocks = Driver::Clocks::NotOurs,
    .first_start_rank = 2,
    .lock_path = sperrpfad,
    .list = auflisten,
    .pc_bus = pc_bus_of,
    .open_bus = bus,
};

}  // namespace zub
