// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter on a parallel port through the kernel's ppdev: "parport:/dev/parportN", and the
// program's default, the port at Port_Adresse found from /proc/sys/dev/parport/*/base-addr.
#include <array>

#include "adapters/adapter_tabelle.h"
#include "ports/ppdev_port.h"

namespace zub {

namespace {

constexpr std::array<AnschlussText, 1> kHilfe{{
    {"parport:/dev/parportN", "Der Adapter am Parallelport N über ppdev (Gruppe lp)"},
}};

// The lock path is the device named after the colon, exactly as given. Without a target nothing is
// locked.
std::optional<std::filesystem::path> sperrpfad(const PortAngabe& a, const std::filesystem::path&) {
  if (!a.ziel) return std::nullopt;
  return std::filesystem::path(*a.ziel);
}

void auflisten(const Geraetezugang& zugang, std::vector<AdapterEintrag>& liste) {
  std::vector<Parallelport> ports;
  std::vector<std::string> unlesbar;
  // An empty parport_proc means the system directory in PpdevPort::kProcVerzeichnis; a set one
  // replaces it. Whatever lands in unlesbar is not listed.
  parallelports_suchen(zugang.parport_proc.empty()
                           ? std::filesystem::path(PpdevPort::kProcVerzeichnis)
                           : zugang.parport_proc,
                       ports, unlesbar);
  for (const Parallelport& p : ports)
    liste.push_back({.port = "parport:/dev/" + p.name,
                     .name = "Parallelport, Basisadresse " + std::to_string(p.basis)});
}

std::unique_ptr<Port> port(const PortAngabe& a, const ZUB_Modul& modul, Clock&,
                           const std::filesystem::path&, std::string& fehler, PortFehler&) {
  // A target is required and no options are taken, so "parport" alone and
  // "parport:/dev/parport0,x" both get the unknown-text message.
  if (!a.ziel || !a.optionen.empty()) {
    fehler = unbekannte_angabe(a.text);
    return nullptr;
  }
  // Only an absolute path is accepted; "parport:parport0" gets this message of its own.
  if (a.ziel->empty() || a.ziel->front() != '/') {
    fehler = "--port parport: braucht den Pfad des Geräts, etwa parport:/dev/parport0";
    return nullptr;
  }
  return PpdevPort::geraet(std::filesystem::path(*a.ziel), modul.Port_Adresse);
}

}  // namespace

// The fields are positional: no options, no chip image and no bus, with port as its opener.
extern const AdapterArt kParportAdapter{
    "parport", "parport:/dev/parportN", kHilfe, {}, sperrpfad, nullptr, auflisten, port, nullptr};

}  // namespace zub
