// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports/port_open.h"

#include <string_view>

#include "ports/direct_io_port.h"
#include "ports/ppdev_port.h"
#include "ports/sim_adapter.h"

namespace zub {

namespace {

constexpr std::string_view kParport = "parport:";
constexpr std::string_view kSim = "sim:";
constexpr const char* kSimAbbild = "ZUB-Chip.bin";

// The simulated chip's knobs follow the image name after a comma.
std::string_view ohne_optionen(std::string_view s) {
  return s.substr(0, s.find(','));
}

}  // namespace

std::optional<std::filesystem::path> sim_abbild(const std::optional<std::string>& angabe,
                                                const std::filesystem::path& programm_dir) {
  if (!angabe) return std::nullopt;
  const std::string_view s = ohne_optionen(*angabe);
  if (s == "sim") return programm_dir / kSimAbbild;
  if (s.starts_with(kSim) && s.size() > kSim.size())
    return std::filesystem::path(s.substr(kSim.size()));
  return std::nullopt;
}

std::unique_ptr<Port> port_oeffnen(const std::optional<std::string>& angabe, const ZUB_Modul& modul,
                                   Clock& clock, const std::filesystem::path& programm_dir,
                                   std::string& fehler, PortFehler* art) {
  if (art) *art = PortFehler::Angabe;
  if (!angabe) return PpdevPort::automatisch();
  const std::string_view s = *angabe;
  if (s == "io") return std::make_unique<DirectIoPort>();
  if (s.starts_with(kParport)) {
    const std::string_view geraet = s.substr(kParport.size());
    if (geraet.empty() || geraet.front() != '/') {
      fehler = "--port parport: braucht den Pfad des Geräts, etwa parport:/dev/parport0";
      return nullptr;
    }
    return PpdevPort::geraet(std::filesystem::path(geraet), modul.Port_Adresse);
  }
  // Nobody reads the bus events of the program's own simulated chip: keep none.
  SimOptions optionen;
  optionen.trace_limit = 0;
  const std::optional<std::filesystem::path> abbild = sim_abbild(angabe, programm_dir);
  if (!abbild) {
    fehler = "--port: unbekannte Angabe \"" + std::string(s) +
             "\" (möglich: parport:/dev/parportN, io, i2c:/dev/i2c-N, ch341a, "
             "ch341a:BUS-GERÄT, ch341a:speed=KHZ, sim, sim:DATEI, sim:DATEI,OPTION...)";
    return nullptr;
  }
  if (const std::size_t komma = s.find(','); komma != std::string_view::npos)
    if (!sim_optionen_lesen(s.substr(komma + 1), optionen, fehler)) return nullptr;
  if (art) *art = PortFehler::Datei;
  return SimulatedAdapter::oeffnen(modul.Port_Adresse, *abbild, clock, optionen, fehler);
}

}  // namespace zub
