// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test: burns or reads a whole simulated chip through the tracing port, for looking at
// the trace and for measuring the tracer's memory and time.
//   trace_lauf burn|read FILE.vcd|- [virtual|steady] [bytes]
// "-" runs without a trace. Prints the bus time and the wall time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bus/byte_walk.h"
#include "chips/ic_typen.h"
#include "common/modul.h"
#include "drivers/sim/sim_adapter.h"
#include "ports/trace_vcd.h"
#include "tests/bus/aufzeichnung.h"

namespace {

using Fenster = zub::FehlerFlags;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: trace_lauf burn|read FILE.vcd|- [virtual|steady] [bytes]\n");
    return 64;
  }
  const std::string was = argv[1];
  const std::string vcd = argv[2];
  const bool virtuell = argc < 4 || std::string(argv[3]) != "steady";
  const int bytes = argc >= 5 ? std::atoi(argv[4]) : 2048;

  zub::VirtualClock virtuelle_uhr;
  zub::SteadyClock echte_uhr;
  zub::Clock& uhr = virtuell ? static_cast<zub::Clock&>(virtuelle_uhr) : echte_uhr;
  zub::ZUB_Modul modul;
  zub::ParallelPortState zustand;
  zustand.Port_Adresse = 888;
  zub::SimOptions opt;
  opt.trace_limit = 0;
  std::unique_ptr<zub::Port> port = std::make_unique<zub::SimulatedAdapter>(
      888, zub::SimulatedChip(std::vector<uint8_t>(static_cast<std::size_t>(bytes), 0xFF)), uhr,
      opt);
  if (vcd != "-") {
    std::string fehler;
    port = zub::mit_vcd_trace(std::move(port), vcd, uhr, zustand, fehler);
    if (!port) {
      std::fprintf(stderr, "%s\n", fehler.c_str());
      return 2;
    }
  }
  Fenster fenster;
  zub::FensterWalk programmer(zustand, *port, uhr, fenster);
  const auto start = std::chrono::steady_clock::now();
  const auto bus_start = uhr.now();
  programmer.Programmer_Pruefen();
  for (int a = 0; a < bytes && !fenster.ic_fehler; ++a) {
    const zub::BlockBits b = zub::block_bits(a >> 8);
    if (was == "burn")
      programmer.Byte_Schreiben(a, b.a10, b.a9, b.a8, static_cast<uint8_t>(a * 7));
    else
      programmer.Byte_Lesen(a & 0xFF, b.a10, b.a9, b.a8);
  }
  const double bus_s = std::chrono::duration<double>(uhr.now() - bus_start).count();
  port.reset();
  const double wall_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s %d bytes: bus time %.3f s, wall time %.3f s%s\n", was.c_str(), bytes, bus_s,
              wall_s, fenster.ic_fehler ? " (IC antwortet nicht)" : "");
  return fenster.ic_fehler ? 2 : 0;
}
