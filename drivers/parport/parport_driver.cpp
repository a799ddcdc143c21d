// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter on a parallel port through the kernel's ppdev: "parport:/dev/parportN", and the
// program's default, the port at Port_Adresse found from /proc/sys/dev/parport/*/base-addr.
#include <array>

#include "common/message.h"
#include "drivers/driver.h"
#include "drivers/parport/ppdev_port.h"

namespace zub {

namespace {

constexpr std::array<HilfeZeile, 1> kHilfe{{
    {"parport:/dev/parportN", Message("Der Adapter am Parallelport N über ppdev (Gruppe lp)")},
}};

std::optional<std::filesystem::path> sperrpfad(const PortSpec& a, const std::filesystem::path&) {
  if (!a.target) return std::nullopt;
  return std::filesystem::path(*a.target);
}

void auflisten(const DeviceAccess& zugang, std::vector<AdapterEintrag>& liste) {
  std::vector<Parallelport> ports;
  std::vector<std::string> unlesbar;
  parallelports_suchen(zugang.parport_proc.empty()
                           ? std::filesystem::path(PpdevPort::kProcVerzeichnis)
                           : zugang.parport_proc,
                       ports, unlesbar);
  for (const Parallelport& p : ports)
    liste.push_back({.port = "parport:/dev/" + p.name,
                     .name = fill(tr("Parallelport, Basisadresse %s"), {std::to_string(p.basis)})});
}

OpenedPort port(const PortSpec& a, const ZUB_Modul& modul, Clock&, const std::filesystem::path&,
                const DeviceAccess& zugang, std::string& fehler) {
  if (!a.target || !a.options.empty()) {
    fehler = unbekannte_angabe(a.text);
    return {};
  }
  if (a.target->empty() || a.target->front() != '/') {
    fehler = tr("--port parport: braucht den Pfad des Geräts, etwa parport:/dev/parport0");
    return {};
  }
  return {PpdevPort::geraet(std::filesystem::path(*a.target), modul.Port_Adresse,
                            zugang.ppdev ? zugang.ppdev : linux_ppdev())};
}

// The port's registers are named by the settings' base address, whichever device reaches them.
std::string short_name(const PortSpec&, int32_t port_address) {
  return fill(tr("Parallelport Dez.%s"), {std::to_string(port_address)});
}

std::string clocks_help() {
  return std::string(tr("Parallelport nur 100"));
}

// Without --port: the parallel port at Port_Adresse, its device found through /proc.
std::unique_ptr<Port> open_default() {
  return PpdevPort::automatisch();
}

}  // namespace

extern const Driver kParportDriver{
    .kind = "parport",
    .forms = "parport:/dev/parportN",
    .help = kHilfe,
    .clocks_help = clocks_help,
    .clocks = Driver::Clocks::One,
    .is_default = true,
    .in_brenner_list = false,
    .first_start_rank = 3,
    .lock_path = sperrpfad,
    .list = auflisten,
    .short_name = short_name,
    .open_port = port,
    .open_default = open_default,
};

}  // namespace zub
