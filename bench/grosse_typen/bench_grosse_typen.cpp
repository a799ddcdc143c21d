// SPDX-License-Identifier: GPL-3.0-or-later
// A whole 24C512 on the simulated adapter with the real clock: the fast burn with verify and the
// fast read against their bus bounds, the time the standard-mode clock and the write cycles need
// at the least. A bit is a low and a high time (4.7 + 4.0 = 8.7 us), a byte nine bits with its
// acknowledge; each page waits out its 5 ms write cycle.
//
//   bench_grosse_typen [IMAGE]   with IMAGE, the chip lives in that file (written after every
//                                write cycle, as the sim backend does); without, in memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/support/messen.h"
#include "bus/bitbang_bus.h"
#include "bus/chip_bus.h"
#include "chips/ic_typen.h"
#include "common/clock.h"
#include "drivers/sim/sim_adapter.h"
#include "operations/operations.h"

namespace {

using zub::bench::cpu_s;
using zub::bench::muster;

using namespace zub;

constexpr double kBitS = 8.7e-6;
constexpr double kByteS = 9 * kBitS;

double sekunden(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// cpu/wall below 1 shows time the process did not run (other load on the machine); the waits
// spin, so on an idle machine the wall time is the CPU time, whose ratio is shown as well.
void zeigen(const char* name, double wand, double grenze, double cpu, bool ok) {
  std::printf("%-24s wall %7.3f s  bound %7.3f s  ratio %.4f  cpu/wall %.2f  cpu/bound %.4f  %s\n",
              name, wand, grenze, wand / grenze, cpu / wand, cpu / grenze, ok ? "ok" : "WRONG");
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path datei = argc > 1 ? std::filesystem::path(argv[1]) : "";
  const IcTyp& typ = ic_typ_plan("24C512");
  const auto n = static_cast<std::size_t>(typ.bytes);
  const std::size_t seiten = n / static_cast<std::size_t>(typ.page_size);
  const std::size_t bloecke = n / 256;  // the fast read's transactions
  const std::vector<uint8_t> bild = muster(n);

  SteadyClock uhr;
  SimOptions opt;
  opt.trace_limit = 0;
  SimulatedChip chip(std::vector<uint8_t>(n, 0xFF), datei);
  std::string fehler;
  if (!chip.speichern(fehler)) {
    std::fprintf(stderr, "%s\n", fehler.c_str());
    return 1;
  }
  SimulatedAdapter adapter(888, std::move(chip), uhr, opt);
  ZUB_Modul modul;
  ParallelPortState zustand;
  modul.IC_Typ = "24C512";
  BitBangBus bus(zustand, adapter, uhr, adapter);
  if (!bus.probe().ok()) return 1;
  ChipBus chipbus(bus, typ, modul.device_code());
  StillerHost host;

  // Each page write: device address, two word address bytes, the page; the acknowledge poll
  // that finds the chip ready again: one device address. The verify read: per 256-byte block
  // the device address, two word address bytes and the device address again, then the bytes.
  const double schreiben_bytes = static_cast<double>(n + seiten * (3 + 1));
  const double lesen_bytes = static_cast<double>(n + bloecke * 4);
  const double zyklen = static_cast<double>(seiten) * 5e-3;
  const double grenze_brennen = zyklen + schreiben_bytes * kByteS;
  const double grenze_lesen = lesen_bytes * kByteS;

  std::printf("24C512 on the simulated adapter, real clock%s\n",
              datei.empty() ? ", image in memory" : ", image in a file");

  double c0 = cpu_s();
  auto t0 = std::chrono::steady_clock::now();
  const OperationResult b = fast_burn(chipbus, host, bild, true);
  const double wand_b = sekunden(t0);
  const double cpu_b = cpu_s() - c0;
  const bool ok_b = b.ok() && adapter.chip().image() == bild;

  std::vector<uint8_t> gelesen(n);
  c0 = cpu_s();
  t0 = std::chrono::steady_clock::now();
  const OperationResult l = fast_read(chipbus, host, gelesen);
  const double wand_l = sekunden(t0);
  const double cpu_l = cpu_s() - c0;
  const bool ok_l = l.ok() && gelesen == bild;

  // The work between the waits alone: the same read on the virtual clock, which never waits.
  {
    VirtualClock v;
    SimulatedAdapter va(888, SimulatedChip(bild), v, opt);
    BitBangBus vbus(zustand, va, v, va);
    vbus.probe();
    ChipBus vchip(vbus, typ, modul.device_code());
    std::vector<uint8_t> vg(n);
    t0 = std::chrono::steady_clock::now();
    fast_read(vchip, host, vg);
    std::printf("work between the waits of the read: %.3f s (%.0f ns per bit)\n", sekunden(t0),
                sekunden(t0) / (lesen_bytes * 9) * 1e9);
  }

  std::printf(
      "bounds: burn part %.3f s (%zu pages x 5 ms + %.0f bytes x 9 x 8.7 us), "
      "verify and read %.3f s (%.0f bytes)\n",
      grenze_brennen, seiten, schreiben_bytes, grenze_lesen, lesen_bytes);
  zeigen("fast burn with verify", wand_b, grenze_brennen + grenze_lesen, cpu_b, ok_b);
  zeigen("fast read", wand_l, grenze_lesen, cpu_l, ok_l);
  const bool gut = ok_b && ok_l && wand_b <= 1.15 * (grenze_brennen + grenze_lesen) &&
                   wand_l <= 1.15 * grenze_lesen;
  std::printf("goal (wall <= 1.15 x bound): %s\n", gut ? "met" : "NOT met");
  return ok_b && ok_l ? 0 : 1;
}
