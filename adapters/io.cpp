// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter on the parallel port at Port_Adresse through direct port access (ioperm, inb,
// outb): "io", for root or CAP_SYS_RAWIO.
#include <array>

#include "adapters/adapter_tabelle.h"
#include "ports/direct_io_port.h"

namespace zub {

namespace {

constexpr std::array<AnschlussText, 1> kHilfe{{
    {"io", "Der Adapter am Parallelport über direkte Portzugriffe (nur root)"},
}};

std::unique_ptr<Port> port(const PortAngabe& a, const ZUB_Modul&, Clock&,
                           const std::filesystem::path&, std::string& fehler, PortFehler&) {
  if (a.ziel || !a.optionen.empty()) {
    fehler = unbekannte_angabe(a.text);
    return nullptr;
  }
  return std::make_unique<DirectIoPort>();
}

}  // namespace

extern const AdapterArt kIoAdapter{"io",    "io",    kHilfe, {},     nullptr,
                                   nullptr, nullptr, port,   nullptr};

}  // namespace zub
