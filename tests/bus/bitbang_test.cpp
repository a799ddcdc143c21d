// SPDX-License-Identifier: GPL-3.0-or-later
// The bit-banged bus on the simulated adapter: the probe, whole transactions with the block bits
// of a 24C16 as the chip saw them, every result kind, and the standard-mode timing measured from
// the recorded port accesses.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bus/bitbang_bus.h"
#include "bus/chip_bus.h"
#include "chips/ic_typen.h"
#include "common/clock.h"
#include "common/modul.h"
#include "drivers/sim/sim_adapter.h"
#include "ports/wiring.h"

namespace zub {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

// Each access with the time the clock shows right after it.
struct Zugriff {
  Clock::duration t;
  bool schreiben;
  int32_t adresse;
  uint8_t wert;
};

class ZeitPort final : public Port {
 public:
  ZeitPort(Port& inner, Clock& clock) : inner_(inner), clock_(clock) {}
  std::vector<Zugriff> zugriffe;

 protected:
  uint8_t lesen(int32_t a) override {
    const uint8_t v = inner_.read_register(a);
    zugriffe.push_back({clock_.now(), false, a, v});
    return v;
  }
  void schreiben(int32_t a, uint8_t v) override {
    inner_.write_register(a, v);
    zugriffe.push_back({clock_.now(), true, a, v});
  }

 private:
  Port& inner_;
  Clock& clock_;
};

struct Aufbau {
  explicit Aufbau(std::size_t bytes, SimOptions o = {}, nanoseconds zugriff = nanoseconds(0))
      : uhr(zugriff),
        sim(888, SimulatedChip(std::vector<uint8_t>(bytes, 0xFF)), uhr, o),
        port(sim, uhr),
        bus(zustand, port, uhr, sim) {}
  ZUB_Modul modul;
  ParallelPortState zustand;
  VirtualClock uhr;
  SimulatedAdapter sim;
  ZeitPort port;
  BitBangBus bus;
};

const IcTyp& typ(std::string_view name) {
  return *ic_typ_suchen(name);
}

std::string register_folge(const std::vector<Zugriff>& z) {
  std::string s;
  for (const Zugriff& a : z) {
    if (!s.empty()) s += ' ';
    if (!a.schreiben) {
      s += "R";
    } else {
      s += (a.adresse == 888 ? "D" : "S") + std::to_string(a.wert);
    }
  }
  return s;
}

TEST(BitBangBus, ProbeSetsTheRegistersAndFindsTheAdapter) {
  Aufbau a(256);
  EXPECT_TRUE(a.bus.probe().ok());
  EXPECT_EQ(register_folge(a.port.zugriffe), "D0 S1 R S0 R S1");
  EXPECT_EQ(a.zustand.Daten_Port, 888);
  EXPECT_EQ(a.zustand.Status_Port, 889);
  EXPECT_EQ(a.zustand.Steuer_Port, 890);
  EXPECT_EQ(a.zustand.SDA_Status_High, a.sim.status_sda_high());
  EXPECT_EQ(a.zustand.SDA_Status_Low, a.sim.status_sda_low());

  SimOptions ohne;
  ohne.adapter_present = false;
  Aufbau b(256, ohne);
  EXPECT_EQ(b.bus.probe().kind, BusResult::Kind::NoAdapter);
  Aufbau c(256);
  c.zustand.Port_Adresse = 0;
  EXPECT_EQ(c.bus.probe().kind, BusResult::Kind::NoAdapter);
}

// Noise on another status input does not fool the data line's bit.
TEST(BitBangBus, ReadsOnlyTheDataLinesStatusBit) {
  SimOptions o;
  o.status_noise = true;
  Aufbau a(256, o);
  ASSERT_TRUE(a.bus.probe().ok());
  ChipBus chip(a.bus, typ("24C02"), 0xA);
  const std::vector<uint8_t> daten{0x12, 0x34};
  ASSERT_TRUE(chip.write(0x10, daten).ok());
  ASSERT_TRUE(chip.wait_ready(0x10).ok());
  std::vector<uint8_t> aus(2);
  ASSERT_TRUE(chip.read(0x10, aus).ok());
  EXPECT_EQ(aus, daten);
}

TEST(BitBangBus, BlockBitsOfA24C16AsTheChipSawThem) {
  Aufbau a(2048);
  ASSERT_TRUE(a.bus.probe().ok());
  ChipBus chip(a.bus, typ("24C16"), 0xA);
  const std::vector<uint8_t> daten{1, 2, 3};
  ASSERT_TRUE(chip.write(0x5F3, daten).ok());
  ASSERT_TRUE(chip.wait_ready(0x5F3).ok());
  a.sim.clear_trace();
  std::vector<uint8_t> aus(4);
  ASSERT_TRUE(chip.read(0x5F3, aus).ok());
  EXPECT_EQ(aus, (std::vector<uint8_t>{1, 2, 3, 0xFF}));
  EXPECT_EQ(kompakt(a.sim.trace()), "S AA+ F3+ Sr AB+ <01+ <02+ <03+ <FF- P");
  EXPECT_EQ(a.sim.violation_count(), 0u);
  EXPECT_EQ(a.sim.chip().image()[0x5F3], 1);
  EXPECT_EQ(a.sim.chip().image()[0x5F5], 3);
}

TEST(BitBangBus, EveryResultKind) {
  const std::vector<uint8_t> daten{0x55};
  {
    SimOptions o;
    o.chip_present = false;
    Aufbau a(256, o);
    ASSERT_TRUE(a.bus.probe().ok());
    ChipBus chip(a.bus, typ("24C02"), 0xA);
    EXPECT_EQ(chip.write(0, daten).kind, BusResult::Kind::NoAckDevice);
  }
  {
    SimOptions o;
    o.no_data_ack = true;
    Aufbau a(256, o);
    ASSERT_TRUE(a.bus.probe().ok());
    ChipBus chip(a.bus, typ("24C02"), 0xA);
    const BusResult r = chip.write(0x20, daten);
    EXPECT_EQ(r.kind, BusResult::Kind::NoAckData);
    EXPECT_EQ(r.byte, 0);
    EXPECT_EQ(kompakt(a.sim.trace()).substr(0, 16), "S A0+ 20+ 55- P");
  }
  {
    SimOptions o;
    o.write_cycle = std::chrono::milliseconds(40);
    Aufbau a(256, o);
    ASSERT_TRUE(a.bus.probe().ok());
    ChipBus chip(a.bus, typ("24C02"), 0xA);
    ASSERT_TRUE(chip.write(0, daten).ok());
    const auto start = a.uhr.now();
    EXPECT_EQ(chip.wait_ready(0).kind, BusResult::Kind::TimedOut);
    EXPECT_GE(a.uhr.now() - start, std::chrono::milliseconds(25));
    EXPECT_LT(a.uhr.now() - start, std::chrono::milliseconds(26));
  }
  {
    Aufbau a(256);
    ASSERT_TRUE(a.bus.probe().ok());
    ChipBus fremd(a.bus, typ("24C02"), 0x5);  // a device code no chip answers to
    std::vector<uint8_t> aus(1);
    EXPECT_EQ(fremd.read(0, aus).kind, BusResult::Kind::NoAckDevice);
  }
}

// The line levels as the master drives them, from the register writes, checked against the
// standard-mode minimum times. Each is counted from the access that makes the edge.
struct Flanke {
  Clock::duration t;
  bool scl;  // else the data line
  bool hoch;
};

void standard_mode_pruefen(const std::vector<Zugriff>& zugriffe, int& starts, int& stops) {
  std::vector<Flanke> f;
  bool scl = true, sda = true;
  for (const Zugriff& z : zugriffe) {
    if (!z.schreiben) continue;
    const bool ist_scl = z.adresse == 888 + kZubAdapter.scl.offset;
    const bool hoch = (z.wert & (ist_scl ? kZubAdapter.scl.mask : kZubAdapter.sda_out.mask)) != 0;
    bool& pegel = ist_scl ? scl : sda;
    if (pegel != hoch) f.push_back({z.t, ist_scl, hoch});
    pegel = hoch;
  }
  const I2cTiming& m = kStandardMode;
  scl = true;
  sda = true;
  // Before the first access the lines have rested for long.
  const Clock::duration lange_her = -std::chrono::seconds(1);
  Clock::duration scl_t = lange_her, sda_t = lange_her, stop_t = lange_her, start_t = lange_her;
  bool nach_start = false;
  for (const Flanke& e : f) {
    if (e.scl) {
      if (e.hoch) {
        EXPECT_GE(e.t - scl_t, m.low) << "clock low at " << e.t.count();
        EXPECT_GE(e.t - sda_t, m.su_dat) << "data setup at " << e.t.count();
      } else {
        EXPECT_GE(e.t - scl_t, m.high) << "clock high at " << e.t.count();
        if (nach_start) {
          EXPECT_GE(e.t - start_t, m.hd_sta) << "start hold at " << e.t.count();
        }
        nach_start = false;
      }
      scl = e.hoch;
      scl_t = e.t;
    } else {
      if (scl && !e.hoch) {
        // A start: setup after the clock rose, and the bus free since the last stop.
        EXPECT_GE(e.t - scl_t, m.su_sta) << "start setup at " << e.t.count();
        EXPECT_GE(e.t - stop_t, m.buf) << "bus free at " << e.t.count();
        start_t = e.t;
        nach_start = true;
        ++starts;
      } else if (scl && e.hoch) {
        EXPECT_GE(e.t - scl_t, m.su_sto) << "stop setup at " << e.t.count();
        stop_t = e.t;
        ++stops;
      }
      sda = e.hoch;
      sda_t = e.t;
    }
  }
}

class Zeitverhalten : public ::testing::TestWithParam<int> {};

TEST_P(Zeitverhalten, StandardModeFromTheRecordedAccesses) {
  // Free port accesses, and ones as slow as a system call each.
  Aufbau a(2048, {}, nanoseconds(GetParam()));
  ASSERT_TRUE(a.bus.probe().ok());
  ChipBus chip(a.bus, typ("24C16"), 0xA);
  std::vector<uint8_t> seite(16);
  for (std::size_t i = 0; i < seite.size(); ++i)
    seite[i] = static_cast<uint8_t>(0xA5 ^ i);
  ASSERT_TRUE(chip.write(0x310, seite).ok());
  ASSERT_TRUE(chip.wait_ready(0x310).ok());
  std::vector<uint8_t> aus(16);
  ASSERT_TRUE(chip.read(0x310, aus).ok());
  EXPECT_EQ(aus, seite);
  int starts = 0, stops = 0;
  standard_mode_pruefen(a.port.zugriffe, starts, stops);
  EXPECT_GE(starts, 4);  // the write, the polls, the read with its repeated start
  EXPECT_GE(stops, 3);
  EXPECT_EQ(a.sim.violation_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Zugriffskosten, Zeitverhalten, ::testing::Values(0, 1500));

// A byte takes nine clocks of 4.7 + 4.0 us and no more than the accesses add.
TEST(Zeitverhalten, ABytesClocksAreNotLongerThanNeeded) {
  Aufbau a(256);
  ASSERT_TRUE(a.bus.probe().ok());
  ChipBus chip(a.bus, typ("24C02"), 0xA);
  std::vector<uint8_t> aus(101);
  const auto start = a.uhr.now();
  ASSERT_TRUE(chip.read(0, aus).ok());
  const auto dauer = a.uhr.now() - start;
  // Address, word address, address again, 101 bytes: 104 bytes of 9 bits, plus the conditions.
  const auto bits = nanoseconds(104 * 9 * 8700);
  EXPECT_GE(dauer, bits);
  EXPECT_LT(dauer, bits + microseconds(40));
}

// A page waited out on the parallel port: the first poll a millisecond after the stop, then one
// a millisecond, so that the polls cost a few port accesses per byte instead of dozens.
TEST(BitBangBus, WriteWaitedPollsSpaced) {
  Aufbau a(256);
  ASSERT_TRUE(a.bus.probe().ok());
  ChipBus chip(a.bus, typ("24C02"), 0xA);
  const std::vector<uint8_t> seite(8, 0x66);
  a.sim.clear_trace();
  ASSERT_TRUE(chip.write_waited(0x10, seite).ok());
  EXPECT_EQ(kompakt(a.sim.trace()),
            "S A0+ 10+ 66+ 66+ 66+ 66+ 66+ 66+ 66+ 66+ P S A0- P S A0- P S A0- P S A0- P S A0+ P");
}

TEST(BitBangBus, SpeedIsStandardModeOnly) {
  Aufbau a(256);
  std::string fehler;
  EXPECT_TRUE(a.bus.set_speed(100, fehler));
  EXPECT_FALSE(a.bus.set_speed(400, fehler));
  EXPECT_EQ(
      fehler,
      "--speed 400: der Parallelport-Adapter taktet den I²C-Bus nur mit 100 kHz (Standard-Mode)");
}

}  // namespace
}  // namespace zub
