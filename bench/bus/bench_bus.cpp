// SPDX-License-Identifier: GPL-3.0-or-later
// Reads and burns a whole 24C16 on the simulated adapter with the real clock and compares the
// wall time with the nominal bus time (the sum of the waits asked for). The busy waits must not
// lose time between them: the goal is a wall time within 1.10 times the nominal time.
// Then the same chip by whole transactions in the same run: the fast burn with its verify
// against the byte walk (goal <= 0.12 of it) and the fast read against the walk (goal <= 0.3).
//
//   bench_bus [IMAGE]   with IMAGE, the chip lives in that file (written after every write
//                       cycle, as the sim backend does); without, in memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/messen.h"
#include "bus/bitbang_bus.h"
#include "bus/byte_walk.h"
#include "bus/chip_bus.h"
#include "chips/ic_typen.h"
#include "common/clock.h"
#include "drivers/sim/sim_adapter.h"
#include "operations/operations.h"
#include "tests/support/zaehlender_port.h"

namespace {

using zub::bench::cpu_s;
using zub::bench::muster;

using namespace zub;

using test::ZaehlenderPort;

struct Messung {
  double wand_s = 0, nominal_s = 0, cpu_s = 0;
  long zugriffe = 0;
  bool ok = false;
};

// A blank chip, with its image file written first when it has one.
SimulatedChip chip(const std::filesystem::path& datei) {
  SimulatedChip c(std::vector<uint8_t>(2048, 0xFF), datei);
  std::string fehler;
  if (!c.speichern(fehler)) std::fprintf(stderr, "%s\n", fehler.c_str());
  return c;
}

// The simulated adapter with a blank 24C16, its accesses counted on request.
struct Aufbau {
  Aufbau(Clock& uhr, const std::filesystem::path& datei, bool zaehlen)
      : adapter(888, chip(datei), uhr, ohne_spur()),
        zaehler(adapter),
        port(zaehlen ? static_cast<Port&>(zaehler) : adapter) {}
  static SimOptions ohne_spur() {
    SimOptions opt;
    opt.trace_limit = 0;
    return opt;
  }
  SimulatedAdapter adapter;
  ZaehlenderPort zaehler;
  Port& port;
};

// One Burn then one Read of the whole chip on the given clock.
template <typename ClockT>
void laufen(ClockT& uhr, const std::filesystem::path& datei, bool zaehlen, Messung& brennen,
            Messung& lesen) {
  Aufbau a(uhr, datei, zaehlen);
  SimulatedAdapter& adapter = a.adapter;
  ZaehlenderPort& zaehler = a.zaehler;
  Port& port = a.port;
  ZUB_Modul modul;
  ParallelPortState zustand;
  modul.IC_Typ = "24C16";
  ByteWalk p(zustand, port, uhr);
  StillerHost host;

  Brenn_Daten bild{};
  const std::vector<uint8_t> m = muster(2048);
  std::copy(m.begin(), m.end(), bild.begin());

  double c0 = cpu_s();
  auto t0 = std::chrono::steady_clock::now();
  auto n0 = p.nominal_wait();
  const OperationResult eb = burn_chip(p, chip_spec(modul), host, bild);
  auto t1 = std::chrono::steady_clock::now();
  brennen = {std::chrono::duration<double>(t1 - t0).count(),
             std::chrono::duration<double>(p.nominal_wait() - n0).count(), cpu_s() - c0,
             zaehler.zugriffe, eb.ok() && adapter.chip().image() == m};

  // The last write cycle ends before the read begins.
  p.Warte_Mikrosekunden(6000);
  zaehler.zugriffe = 0;
  Lese_Daten daten{};
  c0 = cpu_s();
  t0 = std::chrono::steady_clock::now();
  n0 = p.nominal_wait();
  const OperationResult el = read_chip(p, chip_spec(modul), host, daten);
  t1 = std::chrono::steady_clock::now();
  lesen = {std::chrono::duration<double>(t1 - t0).count(),
           std::chrono::duration<double>(p.nominal_wait() - n0).count(), cpu_s() - c0,
           zaehler.zugriffe, el.ok() && std::equal(m.begin(), m.end(), daten.begin())};
}

// The fast burn with verify, then the fast read, by whole transactions on the bit-banged bus.
template <typename ClockT>
void schnell(ClockT& uhr, const std::filesystem::path& datei, bool zaehlen, Messung& brennen,
             Messung& lesen) {
  Aufbau a(uhr, datei, zaehlen);
  SimulatedAdapter& adapter = a.adapter;
  ZaehlenderPort& zaehler = a.zaehler;
  ZUB_Modul modul;
  ParallelPortState zustand;
  BitBangBus bus(zustand, a.port, uhr, adapter);
  StillerHost host;
  const std::vector<uint8_t> m = muster(2048);
  bus.probe();
  ChipBus chip_bus(bus, *ic_typ_suchen("24C16"), modul.device_code());

  double c0 = cpu_s();
  auto t0 = std::chrono::steady_clock::now();
  const OperationResult rb = fast_burn(chip_bus, host, m, true);
  auto t1 = std::chrono::steady_clock::now();
  brennen = {std::chrono::duration<double>(t1 - t0).count(), 0, cpu_s() - c0, zaehler.zugriffe,
             rb.ok() && adapter.chip().image() == m};

  zaehler.zugriffe = 0;
  std::vector<uint8_t> daten(2048);
  c0 = cpu_s();
  t0 = std::chrono::steady_clock::now();
  const OperationResult rl = fast_read(chip_bus, host, daten);
  t1 = std::chrono::steady_clock::now();
  lesen = {std::chrono::duration<double>(t1 - t0).count(), 0, cpu_s() - c0, zaehler.zugriffe,
           rl.ok() && daten == m};
}

void vergleichen(const char* name, const Messung& schnell, const Messung& walk,
                 const Messung& zaehlung, double ziel) {
  const double verhaeltnis = schnell.wand_s / walk.wand_s;
  std::printf(
      "%-16s wall %7.3f s  against the walk's %7.3f s: ratio %.3f (goal <= %.2f: %s) | port "
      "accesses/byte %.1f  %s\n",
      name, schnell.wand_s, walk.wand_s, verhaeltnis, ziel, verhaeltnis <= ziel ? "met" : "NOT met",
      static_cast<double>(zaehlung.zugriffe) / 2048.0, schnell.ok ? "ok" : "WRONG CONTENT");
}

// z: the same walk on the virtual clock, whose wall time is the work between the waits alone.
void zeigen(const char* name, const Messung& m, const Messung& z) {
  std::printf(
      "%-5s wall %7.3f s  nominal %7.3f s  ratio %.4f | port accesses/byte %.1f, work between "
      "waits %.2f us/byte (%.2f%% of nominal), cpu/wall %.2f  %s\n",
      name, m.wand_s, m.nominal_s, m.wand_s / m.nominal_s, static_cast<double>(z.zugriffe) / 2048.0,
      z.wand_s / 2048.0 * 1e6, 100.0 * z.wand_s / m.nominal_s, m.cpu_s / m.wand_s,
      m.ok ? "ok" : "WRONG CONTENT");
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path datei = argc > 1 ? std::filesystem::path(argv[1]) : "";
  if (!datei.empty()) std::filesystem::remove(datei);

  // Port accesses counted once on the virtual clock (the counting adds a call per access).
  VirtualClock v;
  Messung zb, zl;
  laufen(v, {}, true, zb, zl);

  SteadyClock uhr;
  Messung b, l;
  laufen(uhr, datei, false, b, l);

  std::printf("24C16 on the simulated adapter, real clock%s\n",
              datei.empty() ? ", image in memory" : ", image in a file");
  zeigen("burn", b, zb);
  zeigen("read", l, zl);
  const bool gut = b.ok && l.ok && b.wand_s <= 1.10 * b.nominal_s && l.wand_s <= 1.10 * l.nominal_s;
  std::printf("goal (wall <= 1.10 x nominal): %s\n", gut ? "met" : "NOT met");

  VirtualClock v2;
  Messung zsb, zsl;
  schnell(v2, {}, true, zsb, zsl);
  Messung sb, sl;
  schnell(uhr, datei, false, sb, sl);
  vergleichen("fast burn+verify", sb, b, zsb, 0.12);
  vergleichen("fast read", sl, l, zsl, 0.30);
  return b.ok && l.ok && sb.ok && sl.ok ? 0 : 1;
}
