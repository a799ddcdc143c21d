// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter on the parallel port at Port_Adresse through direct port access (ioperm, inb,
// outb): "io", for root or CAP_SYS_RAWIO.
#include <array>

#include "common/message.h"
#include "drivers/driver.h"
#include "drivers/io/direct_io_port.h"

namespace zub {

namespace {

constexpr std::array<HilfeZeile, 1> kHilfe{{
    {"io", Message("Der Adapter am Parallelport über direkte Portzugriffe (nur root)")},
}};

OpenedPort port(const PortSpec& a, const ZUB_Modul&, Clock&, const std::filesystem::path&,
                const DeviceAccess& zugang, std::string& fehler) {
  if (a.target || !a.options.empty()) {
    fehler = unbekannte_angabe(a.text);
    return {};
  }
  return {std::make_unique<DirectIoPort>(zugang.io ? zugang.io : linux_io())};
}

std::string short_name(const PortSpec&, int32_t port_address) {
  return fill(tr("Parallelport Dez.%s"), {std::to_string(port_address)});
}

}  // namespace

extern const Driver kIoDriver{
    .kind = "io",
    .forms = "io",
    .help = kHilfe,
    .short_name = short_name,
    .open_port = port,
};

}  // namespace zub
