// SPDX-License-Identifier: GPL-3.0-or-later
// A 24C256 through the CH341A bus on the fake CH341A, at 100 and 400 kHz. Real hardware spends
// its time waiting for the USB schedule, not in the program, so the time is the fake's virtual
// time: a millisecond per bulk transfer from the moment it is queued (queued transfers overlap),
// the bytes at the I2C clock, and the chip's write cycles. Each figure goes against the bus
// bound, what the wire alone needs:
//   burn with verify: 512 page writes of 67 bytes (device address, two word address bytes, 64
//                     data bytes) with a 5 ms write cycle each, and a sequential read of 32 KiB
//   fast read:        a sequential read of 32 KiB
// with nine clock periods a byte. Goals: burn with verify <= 1.15, read <= 1.10 times the bound.
//
//   bench_ch341a
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/messen.h"
#include "bus/chip_bus.h"
#include "chips/ic_typen.h"
#include "common/clock.h"
#include "drivers/ch341a/ch341a_bus.h"
#include "operations/operations.h"
#include "sim/simulated_chip.h"
#include "tests/drivers/ch341a/fake_ch341a.h"

namespace {

using namespace zub;
using zub::bench::muster;

constexpr std::size_t kBytes = 32768;
constexpr std::size_t kSeiten = kBytes / 64;

struct Messung {
  double s = 0;
  std::size_t transfers = 0;
  bool ok = false;
};

// The blank chip on a fake CH341A at khz.
struct Aufbau {
  explicit Aufbau(int khz)
      : chip(std::vector<uint8_t>(kBytes, 0xFF)),
        usb(std::make_shared<test::FakeCh341a>(chip, uhr)),
        bus(Ch341aAngabe{{}, khz}, uhr, usb),
        chip_bus(bus, *ic_typ_suchen("24C256"), 0xA) {}

  VirtualClock uhr;
  SimulatedChip chip;
  std::shared_ptr<test::FakeCh341a> usb;
  Ch341aBus bus;
  ChipBus chip_bus;
};

template <class Op>
Messung messen(Aufbau& a, Op&& op) {
  a.usb->transfers.clear();
  const Clock::duration t0 = a.uhr.now();
  const bool ok = op();
  return {std::chrono::duration<double>(a.uhr.now() - t0).count(), a.usb->transfers.size(),
          ok && a.usb->verstoesse.empty()};
}

double byte_s(int khz) {
  return 9.0 / (1000.0 * khz);
}

void zeile(const char* name, const Messung& m, double grenze, double ziel) {
  const double v = m.s / grenze;
  std::printf(
      "  %-18s %7.3f s  bound %7.3f s  ratio %.3f (goal <= %.2f: %s)  %6zu bulk transfers"
      "  %s\n",
      name, m.s, grenze, v, ziel, v <= ziel ? "met" : "NOT met", m.transfers,
      m.ok ? "ok" : "WRONG");
}

bool lauf(int khz) {
  StillerHost host;
  const std::vector<uint8_t> bild = muster(kBytes);

  // Transfers a page written: the burn alone, without its verify.
  Aufbau nur(khz);
  if (!nur.bus.probe().ok()) return false;
  const Messung brennen =
      messen(nur, [&] { return fast_burn(nur.chip_bus, host, bild, false).ok(); });

  Aufbau a(khz);
  if (!a.bus.probe().ok()) return false;
  const Messung mit_pruefen = messen(
      a, [&] { return fast_burn(a.chip_bus, host, bild, true).ok() && a.chip.image() == bild; });
  // The last write cycle ends before the read begins.
  a.uhr.advance(std::chrono::milliseconds(10));
  std::vector<uint8_t> gelesen(kBytes);
  const Messung lesen =
      messen(a, [&] { return fast_read(a.chip_bus, host, gelesen).ok() && gelesen == bild; });

  const double lesen_grenze = static_cast<double>(kBytes) * byte_s(khz);
  const double brennen_grenze =
      static_cast<double>(kSeiten) * (67.0 * byte_s(khz) + 0.005) + lesen_grenze;
  std::printf("24C256 on the fake CH341A at %d kHz (1 ms per bulk transfer, queued ones overlap)\n",
              khz);
  zeile("burn with verify", mit_pruefen, brennen_grenze, 1.15);
  zeile("fast read", lesen, lesen_grenze, 1.10);
  std::printf("  bulk transfers per page written: %.2f (%zu for %zu pages, without the verify)\n",
              static_cast<double>(brennen.transfers) / kSeiten, brennen.transfers, kSeiten);
  return brennen.ok && mit_pruefen.ok && lesen.ok;
}

}  // namespace

int main() {
  const bool ok100 = lauf(100);
  const bool ok400 = lauf(400);
  return ok100 && ok400 ? 0 : 1;
}
