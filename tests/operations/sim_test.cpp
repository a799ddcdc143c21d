// SPDX-License-Identifier: GPL-3.0-or-later
// Read and Burn against the simulated adapter and chip on the virtual clock: what the chip holds
// afterwards, what went over the wire, and how the commands end when something is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "chips/ic_typen.h"
#include "drivers/sim/sim_adapter.h"
#include "operations/operations.h"
#include "source/listing.h"
#include "source/quelltext.h"
#include "tests/bus/aufzeichnung.h"
#include "tests/bus/bus_spur.h"
#include "tests/support/zaehlender_port.h"

namespace zub {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using Kind = OperationResult::Kind;

// Every byte value but 10 and 13, which an ASCII listing puts as line breaks between its quotes
// (the reader cannot take those back); the bus sees the rest of the range.
std::vector<uint8_t> muster(size_t n, unsigned saat = 1) {
  std::vector<uint8_t> v(n);
  unsigned x = saat;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    uint8_t b = static_cast<uint8_t>(x >> 16);
    if (b == 10 || b == 13) b = static_cast<uint8_t>(b + 1);
    v[i] = b;
  }
  if (n > 3) {
    v[0] = 0x00;
    v[1] = 0xFF;
    v[2] = 0x22;  // a double quote
  }
  return v;
}

class Host final : public OperationHost {
 public:
  void begin() override { begonnen = true; }
  void progress(std::size_t done, std::size_t total) override {
    erledigt.push_back(done);
    gesamt = total;
  }
  bool yield() override { return yields++ != abbruch_vor; }
  // The window's veto: its error windows still open.
  bool adapter_error_open() const override { return fehler && fehler->fehler_fenster; }
  bool chip_error_open() const override { return fehler && fehler->ic_fehler; }

  const FehlerFlags* fehler = nullptr;

  bool begonnen = false;
  std::vector<std::size_t> erledigt;  // the bytes done before each byte of the walk
  std::size_t gesamt = 0;
  int yields = 0;
  int abbruch_vor = -1;  // the yield before this byte asks to stop
};

using test::ZaehlenderPort;

struct Aufbau {
  Aufbau(std::vector<uint8_t> chip, std::string typ, SimOptions opt = {})
      : adapter(888, SimulatedChip(std::move(chip)), uhr, opt) {
    modul.IC_Typ = std::move(typ);
    fehler.ruhe = true;
    host.fehler = &fehler;
  }

  OperationResult lesen() { return zeigen(read_chip(p, chip_spec(modul), host, daten)); }
  OperationResult brennen(const std::vector<uint8_t>& bild) {
    Brenn_Daten b{};
    std::copy(bild.begin(), bild.end(), b.begin());
    return zeigen(burn_chip(p, chip_spec(modul), host, b));
  }
  // What the window shows for the walk's outcome.
  OperationResult zeigen(OperationResult r) {
    if (r.kind == OperationResult::Kind::NoAdapter)
      fehler.zeigen(fehler.fehler_fenster, "Fehler_Fenster", p);
    if (r.kind == OperationResult::Kind::NoAnswer) fehler.zeigen(fehler.ic_fehler, "IC_Fehler", p);
    return r;
  }
  std::vector<uint8_t> gelesen(size_t n) const {
    return std::vector<uint8_t>(daten.begin(), daten.begin() + static_cast<long>(n));
  }

  VirtualClock uhr{std::chrono::nanoseconds(200)};  // a small cost per port access
  ZUB_Modul modul;
  ParallelPortState zustand;
  SimulatedAdapter adapter;
  ZaehlenderPort port{adapter};
  FehlerFlags fehler;
  ByteWalk p{zustand, port, uhr};
  Host host;
  Lese_Daten daten{};
};

uint8_t geraet(int k, int rw) {
  return static_cast<uint8_t>(0xA0 | (k << 1) | rw);
}

class JederTyp : public ::testing::TestWithParam<IcTyp> {};

TEST_P(JederTyp, BurnThenReadBackThroughTheBus) {
  const IcTyp typ = GetParam();
  const size_t n = static_cast<size_t>(typ.bytes);
  const std::vector<uint8_t> bild = muster(n, static_cast<unsigned>(n));
  Aufbau a(std::vector<uint8_t>(n, 0xFF), std::string(typ.name));

  ASSERT_EQ(a.brennen(bild).kind, Kind::Done);
  EXPECT_FALSE(a.fehler.ic_fehler);
  EXPECT_EQ(a.adapter.chip().image(), bild);
  EXPECT_TRUE(a.host.begonnen);
  ASSERT_EQ(a.host.erledigt.size(), n);
  EXPECT_EQ(a.host.erledigt.front(), 0u);
  EXPECT_EQ(a.host.erledigt.back(), n - 1);
  EXPECT_EQ(a.host.gesamt, n);

  // Every byte once, in order, block bits in the device address, the address modulo 256 as the
  // word address; a busy chip is waited for by repeated device addresses, never less than its
  // write cycle after the previous stop.
  const burn_trace b = burn_spur(a.adapter.trace());
  EXPECT_TRUE(b.rest.empty()) << b.rest.front();
  EXPECT_EQ(verstoesse(a.adapter.trace()), std::vector<std::string>{});
  EXPECT_EQ(a.adapter.violation_count(), 0u);
  ASSERT_EQ(b.schreiben.size(), n);
  for (size_t adr = 0; adr < n; ++adr) {
    const int k = static_cast<int>(adr / 256);
    ASSERT_EQ(b.schreiben[adr],
              (Schreibvorgang{geraet(k, 0), static_cast<uint8_t>(adr % 256), bild[adr], {}, {}}))
        << adr;
    if (adr > 0) {
      ASSERT_GE(b.schreiben[adr].geraet_zeit - b.schreiben[adr - 1].stop_zeit, milliseconds(5));
    }
  }
  EXPECT_GE(b.fehlversuche, static_cast<int>(n) - 1);

  // The last byte's write cycle ends before the read: a read has no wait before its first
  // device address and would find the chip busy (as a real one would be).
  a.uhr.advance(milliseconds(5));
  a.adapter.clear_trace();
  a.host = Host{};
  ASSERT_EQ(a.lesen().kind, Kind::Done);
  EXPECT_FALSE(a.fehler.ic_fehler);
  EXPECT_EQ(a.gelesen(n), bild);
  EXPECT_TRUE(std::all_of(a.daten.begin() + static_cast<long>(n), a.daten.end(),
                          [](uint8_t x) { return x == 0; }));
  ASSERT_EQ(a.host.erledigt.size(), n);
  EXPECT_EQ(a.host.erledigt.back(), n - 1);

  const read_trace l = lese_spur(a.adapter.trace());
  EXPECT_TRUE(l.rest.empty()) << l.rest.front();
  EXPECT_EQ(a.adapter.violation_count(), 0u);
  ASSERT_EQ(l.lesen.size(), n);
  for (size_t adr = 0; adr < n; ++adr) {
    const int k = static_cast<int>(adr / 256);
    ASSERT_EQ(l.lesen[adr],
              (Lesevorgang{geraet(k, 0), static_cast<uint8_t>(adr % 256), geraet(k, 1), bild[adr]}))
        << adr;
  }

  // The listing of what was read is a source text that gives the same image back.
  for (const char* format : {"Hex", "Dez", "Bin", "ASCII"}) {
    const std::string text =
        write_listing(std::span<const uint8_t>(a.daten.data(), n), typ.name, format);
    const QuelltextErgebnis q = read_source(text, typ.name);
    ASSERT_FALSE(q.fehler) << format << ": " << q.fehler->meldung << " line " << q.fehler->zeile;
    EXPECT_EQ(std::vector<uint8_t>(q.daten.begin(), q.daten.begin() + static_cast<long>(n)), bild)
        << format;
  }
}

// The types of the window's walk: one word address byte.
std::vector<IcTyp> walk_typen() {
  std::vector<IcTyp> t;
  for (const IcTyp& typ : kIcTypen)
    if (typ.word_bytes == 1) t.push_back(typ);
  return t;
}

INSTANTIATE_TEST_SUITE_P(Bus, JederTyp, ::testing::ValuesIn(walk_typen()),
                         [](const ::testing::TestParamInfo<IcTyp>& i) {
                           return "T" + std::string(i.param.name);
                         });

TEST(Operationen, The24C16IsWalkedInEightBlocksWithTheirBlockBits) {
  Aufbau a(std::vector<uint8_t>(2048, 0xFF), "24C16");
  ASSERT_EQ(a.lesen().kind, Kind::Done);
  const read_trace l = lese_spur(a.adapter.trace());
  ASSERT_EQ(l.lesen.size(), 2048u);
  std::vector<uint8_t> bloecke;
  for (const Lesevorgang& v : l.lesen)
    if (bloecke.empty() || bloecke.back() != v.geraet) bloecke.push_back(v.geraet);
  EXPECT_EQ(bloecke, (std::vector<uint8_t>{0xA0, 0xA2, 0xA4, 0xA6, 0xA8, 0xAA, 0xAC, 0xAE}));
  // Counted in walking order, block after block.
  EXPECT_EQ(a.host.erledigt[256], 256u);
  EXPECT_EQ(a.host.erledigt[7 * 256], 7u * 256);
}

// A chip still in its write cycle does not acknowledge its address; the attempts of the next
// byte wait it out as long as their 39 attempts last (about 24 ms), and not longer.
TEST(Operationen, LongWriteCycleIsWaitedOutWithinTheAttempts) {
  for (auto [zyklus, ergebnis] :
       {std::pair{milliseconds(20), Kind::Done}, std::pair{milliseconds(30), Kind::NoAnswer}}) {
    SimOptions opt;
    opt.write_cycle = zyklus;
    Aufbau a(std::vector<uint8_t>(128, 0xFF), "24C01", opt);
    const std::vector<uint8_t> bild = muster(128);
    EXPECT_EQ(a.brennen(bild).kind, ergebnis) << zyklus.count();
    const burn_trace b = burn_spur(a.adapter.trace());
    if (ergebnis == Kind::Done) {
      EXPECT_EQ(a.adapter.chip().image(), bild);
    } else {
      // The first byte is written, the second gives up after 39 attempts.
      EXPECT_EQ(b.schreiben.size(), 1u);
      EXPECT_EQ(b.fehlversuche, 39);
      EXPECT_EQ(a.host.erledigt.size(), 2u);
    }
    EXPECT_EQ(a.adapter.violation_count(), 0u);
  }
}

TEST(Operationen, NoAdapterStopsAfterTheProbe) {
  SimOptions opt;
  opt.adapter_present = false;
  for (bool brennen : {false, true}) {
    Aufbau a(std::vector<uint8_t>(256, 0x5A), "24C02", opt);
    const Kind e = (brennen ? a.brennen(muster(256)) : a.lesen()).kind;
    EXPECT_EQ(e, Kind::NoAdapter);
    EXPECT_TRUE(a.fehler.fehler_fenster);
    EXPECT_FALSE(a.host.begonnen);
    EXPECT_TRUE(a.host.erledigt.empty());
    // The probe's five accesses and the window's two that put the lines at rest.
    EXPECT_EQ(a.port.zugriffe, 7);
    EXPECT_TRUE(a.adapter.trace().empty());
    EXPECT_EQ(a.adapter.chip().image(), std::vector<uint8_t>(256, 0x5A));
    EXPECT_TRUE(std::all_of(a.daten.begin(), a.daten.end(), [](uint8_t x) { return x == 0; }));
  }
}

TEST(Operationen, NoChipReadStopsAtTheSecondByte) {
  SimOptions opt;
  opt.chip_present = false;
  Aufbau a(std::vector<uint8_t>(256, 0x5A), "24C02", opt);
  EXPECT_EQ(a.lesen().kind, Kind::NoAnswer);
  EXPECT_TRUE(a.fehler.ic_fehler);
  EXPECT_EQ(a.host.erledigt.size(), 1u);
  EXPECT_EQ(kompakt(a.adapter.trace()), "S A0-");
  EXPECT_FALSE(a.adapter.scl());  // put at rest by the window
  EXPECT_TRUE(a.adapter.sda());
}

TEST(Operationen, NoChipBurnGivesUpAfter39Attempts) {
  SimOptions opt;
  opt.chip_present = false;
  Aufbau a(std::vector<uint8_t>(256, 0x5A), "24C02", opt);
  EXPECT_EQ(a.brennen(muster(256)).kind, Kind::NoAnswer);
  const burn_trace b = burn_spur(a.adapter.trace());
  EXPECT_EQ(b.fehlversuche, 39);
  EXPECT_TRUE(b.schreiben.empty());
  EXPECT_TRUE(b.rest.empty());
  EXPECT_EQ(a.host.erledigt.size(), 1u);
  EXPECT_EQ(a.adapter.violation_count(), 0u);
}

// A data byte not acknowledged within 9 polls fails the byte at once: no stop (so the chip
// never starts a write cycle), no retry, and the window puts the lines at rest.
TEST(Operationen, DataByteNotAcknowledgedEndsTheBurnWithoutStop) {
  SimOptions opt;
  opt.no_data_ack = true;
  Aufbau a(std::vector<uint8_t>(256, 0x77), "24C02", opt);
  EXPECT_EQ(a.brennen(muster(256)).kind, Kind::NoAnswer);
  EXPECT_EQ(kompakt(a.adapter.trace()), "S A0+ 00+ 00-");
  EXPECT_EQ(a.host.erledigt.size(), 1u);
  EXPECT_EQ(a.adapter.chip().image(), std::vector<uint8_t>(256, 0x77));
  EXPECT_FALSE(a.adapter.scl());
  EXPECT_TRUE(a.adapter.sda());
}

TEST(Operationen, ChipDyingDuringBurnKeepsTheBytesBeforeAndNoneAfter) {
  for (int n : {0, 37, 300}) {
    SimOptions opt;
    opt.dead_after_bytes = n;
    const std::vector<uint8_t> alt(512, 0xEE);
    const std::vector<uint8_t> bild = muster(512, 7);
    Aufbau a(alt, "24C04", opt);
    const OperationResult r = a.brennen(bild);
    EXPECT_EQ(r.kind, Kind::NoAnswer);
    EXPECT_EQ(r.address, static_cast<uint32_t>(n));
    std::vector<uint8_t> erwartet = alt;
    std::copy(bild.begin(), bild.begin() + n, erwartet.begin());
    EXPECT_EQ(a.adapter.chip().image(), erwartet) << n;
    const burn_trace b = burn_spur(a.adapter.trace());
    EXPECT_EQ(b.schreiben.size(), static_cast<size_t>(n));
    EXPECT_TRUE(b.rest.empty());
    // Byte n was attempted 39 times, the one after it never.
    EXPECT_EQ(a.host.erledigt.size(), static_cast<size_t>(n + 1));
    EXPECT_EQ(a.adapter.violation_count(), 0u);
  }
}

TEST(Operationen, ChipDyingDuringReadKeepsTheBytesBeforeAndZerosAfter) {
  SimOptions opt;
  opt.dead_after_bytes = 300;
  const std::vector<uint8_t> bild = muster(1024, 3);
  Aufbau a(bild, "24C08", opt);
  const OperationResult r = a.lesen();
  EXPECT_EQ(r.kind, Kind::NoAnswer);
  EXPECT_EQ(r.address, 300u);
  std::vector<uint8_t> erwartet(1024, 0);
  std::copy(bild.begin(), bild.begin() + 300, erwartet.begin());
  EXPECT_EQ(a.gelesen(1024), erwartet);
  const read_trace l = lese_spur(a.adapter.trace());
  EXPECT_EQ(l.lesen.size(), 300u);
  EXPECT_EQ(l.rest, std::vector<std::string>{"S A2-"});  // block 1, offset 44: no answer
  EXPECT_EQ(a.host.erledigt.size(), 301u);
}

// A failure at the very last address ends the walk like any other, at that address, with 0
// stored there and the window shown.
TEST(Operationen, ReadFailingAtTheLastByteEndsThereWithTheWindowShown) {
  SimOptions opt;
  opt.dead_after_bytes = 127;
  const std::vector<uint8_t> bild = muster(128, 5);
  Aufbau a(bild, "24C01", opt);
  const OperationResult r = a.lesen();
  EXPECT_EQ(r.kind, Kind::NoAnswer);
  EXPECT_EQ(r.address, 127u);
  EXPECT_TRUE(a.fehler.ic_fehler);
  std::vector<uint8_t> erwartet = bild;
  erwartet[127] = 0;
  EXPECT_EQ(a.gelesen(128), erwartet);
}

TEST(Operationen, WindowsLeftOpenStopTheNextCommand) {
  for (bool brennen : {false, true}) {
    Aufbau a(std::vector<uint8_t>(256, 0x11), "24C02");
    a.fehler.ic_fehler = true;
    EXPECT_EQ((brennen ? a.brennen(muster(256)) : a.lesen()).kind, Kind::NoAnswer);
    EXPECT_TRUE(a.host.erledigt.empty());
    EXPECT_TRUE(a.adapter.trace().empty());
    EXPECT_EQ(a.port.zugriffe, 5);  // the probe only
    EXPECT_EQ(a.adapter.chip().image(), std::vector<uint8_t>(256, 0x11));

    Aufbau b(std::vector<uint8_t>(256, 0x11), "24C02");
    b.fehler.fehler_fenster = true;  // the adapter answers now, but the window is still open
    EXPECT_EQ((brennen ? b.brennen(muster(256)) : b.lesen()).kind, Kind::NoAdapter);
    EXPECT_EQ(b.port.zugriffe, 5);
  }
}

TEST(Operationen, HostStopsTheWalkAtItsYield) {
  const std::vector<uint8_t> bild = muster(256, 9);
  Aufbau a(bild, "24C02");
  a.host.abbruch_vor = 40;
  EXPECT_EQ(a.lesen().kind, Kind::Stopped);
  EXPECT_EQ(lese_spur(a.adapter.trace()).lesen.size(), 40u);
  EXPECT_TRUE(std::equal(bild.begin(), bild.begin() + 40, a.daten.begin()));
  EXPECT_EQ(a.daten[40], 0);
}

// Any other chip type text is walked as a 24C01: one block of 128, block bits 000.
TEST(Operationen, UnknownTypeIsWalkedAsA24C01) {
  const std::vector<uint8_t> alt(2048, 0xFF);
  Aufbau a(alt, "24c16");
  std::vector<uint8_t> bild(2048, 0x33);
  EXPECT_EQ(a.brennen(bild).kind, Kind::Done);
  std::vector<uint8_t> erwartet = alt;
  std::fill(erwartet.begin(), erwartet.begin() + 128, 0x33);
  EXPECT_EQ(a.adapter.chip().image(), erwartet);
  const burn_trace b = burn_spur(a.adapter.trace());
  ASSERT_EQ(b.schreiben.size(), 128u);
  EXPECT_EQ(b.schreiben.back().geraet, 0xA0);
  EXPECT_EQ(b.schreiben.back().wort, 127);
  EXPECT_EQ(a.host.erledigt.back(), 127u);
}

}  // namespace
}  // namespace zub
