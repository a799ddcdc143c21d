// SPDX-License-Identifier: GPL-3.0-or-later
// The bus trace as VCD: what the file shows, decoded like a logic analyser would, must be the
// traffic the simulated chip saw.
#include "ports/trace_vcd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bus/byte_walk.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "common/modul.h"
#include "drivers/sim/sim_adapter.h"
#include "tests/bus/aufzeichnung.h"
#include "tests/ports/trace/vcd_lesen.h"

namespace zub::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr int32_t kBase = 888;

using Fenster = FehlerFlags;

enum class Sda { Draht, Erschlossen };  // the wire probe, or concluded from the status

// The simulated chip behind a tracing port, driven by the program's own bus layer. The VCD goes
// into a string, read back by vcd().
struct Aufbau {
  explicit Aufbau(Sda art, std::size_t bytes = 2048, SimOptions opt = {}) {
    zustand.Port_Adresse = kBase;
    auto chip = std::make_unique<SimulatedAdapter>(
        kBase, SimulatedChip(std::vector<uint8_t>(bytes, 0xFF)), clock, opt);
    sim = chip.get();
    // The file's text outlives the tracing port, which owns only the stream over it.
    auto strom = std::make_unique<std::ostream>(&text);
    TracingPort::WireProbe draht;
    if (art == Sda::Draht) draht = [s = sim] { return s->sda(); };
    port = std::make_unique<TracingPort>(std::move(chip), std::move(strom), clock, zustand, draht);
    programmer = std::make_unique<FensterWalk>(zustand, *port, clock, fenster);
    programmer->Programmer_Pruefen();
  }

  void schreiben(int adresse, uint8_t wert) {
    const BlockBits b = block_bits(adresse >> 8);
    programmer->Byte_Schreiben(adresse, b.a10, b.a9, b.a8, wert);
  }
  uint8_t lesen(int adresse) {
    const BlockBits b = block_bits(adresse >> 8);
    return programmer->Byte_Lesen(adresse & 0xFF, b.a10, b.a9, b.a8);
  }
  // Ends the trace and returns the file's text.
  std::string vcd() {
    programmer.reset();
    port.reset();
    return text.str();
  }

  VirtualClock clock;
  ZUB_Modul modul;
  ParallelPortState zustand;
  Fenster fenster;
  SimulatedAdapter* sim = nullptr;
  std::stringbuf text;
  std::unique_ptr<TracingPort> port;
  std::unique_ptr<FensterWalk> programmer;
};

std::string ohne_verstoesse(const SimulatedAdapter& sim) {
  std::deque<BusEvent> t;
  for (const BusEvent& e : sim.trace())
    if (e.kind != BusEvent::Kind::Violation) t.push_back(e);
  return zub::kompakt(t);
}

class VcdSpur : public ::testing::TestWithParam<Sda> {};

TEST_P(VcdSpur, BurnAndReadOfAFewBytesDecodeToTheChipsTraffic) {
  Aufbau a(GetParam());
  ASSERT_FALSE(a.fenster.fehler_fenster);
  a.schreiben(0x32C, 0x81);  // block 3: device address 1010 011 0
  a.schreiben(0x32D, 0x00);  // while the chip is still busy with the first
  a.clock.advance(milliseconds(5));
  EXPECT_EQ(a.lesen(0x32C), 0x81);
  EXPECT_EQ(a.lesen(0x7FF), 0xFF);  // block 7
  ASSERT_FALSE(a.fenster.ic_fehler);
  const std::string chip_sah = ohne_verstoesse(*a.sim);
  EXPECT_EQ(a.sim->violation_count(), 0u);
  const auto ev = vcd_dekodieren(vcd_parsen(a.vcd()));
  const std::string vcd = kompakt(ev);
  EXPECT_EQ(vcd, chip_sah);
  // The parts the bus is made of, in the file.
  EXPECT_TRUE(vcd.starts_with("S A6+ 2C+ 81+ P S A6- Sr A6-")) << vcd;
  EXPECT_TRUE(vcd.ends_with(" Sr A6+ 2D+ 00+ P S A6+ 2C+ Sr A7+ <81- P S AE+ FF+ Sr AF+ <FF- P"))
      << vcd;
}

TEST_P(VcdSpur, EventsAreAtTheClocksTimes) {
  Aufbau a(GetParam());
  a.clock.advance(milliseconds(2));
  a.schreiben(5, 0x41);
  const std::deque<BusEvent> chip = a.sim->trace();
  const auto ev = vcd_dekodieren(vcd_parsen(a.vcd()));
  ASSERT_EQ(ev.size(), chip.size()) << kompakt(ev);
  for (std::size_t i = 0; i < ev.size(); ++i) {
    const int64_t soll = std::chrono::duration_cast<nanoseconds>(chip[i].at).count();
    // Accesses at the same clock reading are spread over nanoseconds of their own.
    EXPECT_GE(ev[i].t, soll) << i;
    EXPECT_LE(ev[i].t, soll + 8) << i;
  }
  // The first start comes after the 2 ms and the write's 500 µs wait, to the nanosecond.
  EXPECT_GE(ev.front().t, 2'500'000);
  EXPECT_LT(ev.front().t, 2'520'000);
}

TEST_P(VcdSpur, NoChipAndRefusedData) {
  {
    Aufbau a(GetParam(), 256, [] {
      SimOptions o;
      o.chip_present = false;
      return o;
    }());
    EXPECT_EQ(a.lesen(0), 0);
    EXPECT_TRUE(a.fenster.ic_fehler);
    EXPECT_EQ(kompakt(vcd_dekodieren(vcd_parsen(a.vcd()))), "S A0-");
  }
  {
    Aufbau a(GetParam(), 256, [] {
      SimOptions o;
      o.no_data_ack = true;
      return o;
    }());
    a.schreiben(9, 0x99);
    EXPECT_TRUE(a.fenster.ic_fehler);
    EXPECT_EQ(kompakt(vcd_dekodieren(vcd_parsen(a.vcd()))), "S A0+ 09+ 99-");
  }
}

INSTANTIATE_TEST_SUITE_P(Sda, VcdSpur, ::testing::Values(Sda::Draht, Sda::Erschlossen),
                         [](const auto& info) {
                           return info.param == Sda::Draht ? std::string("Draht")
                                                           : std::string("Erschlossen");
                         });

TEST(VcdDatei, HeaderSignalsAndRisingTimes) {
  Aufbau a(Sda::Draht, 256);
  a.schreiben(1, 2);
  const std::string text = a.vcd();
  const VcdDatei d = vcd_parsen(text);
  EXPECT_EQ(d.timescale, "1 ns");
  std::map<std::string, int> signale{{"SCL", 1}, {"SDA", 1}, {"SDA_OUT", 1}};
  for (int i = 0; i < 8; ++i)
    signale["STATUS" + std::to_string(i)] = 1;
  EXPECT_EQ(d.breiten, signale);
  EXPECT_TRUE(d.zeiten_steigen);
  EXPECT_EQ(d.fehler, "");
  EXPECT_NE(text.find("$timescale 1 ns $end\n"), std::string::npos);
  // Unknown until the first access; then the probe's two readings, data line released and
  // pulled low. The write's polls all find the acknowledge, the same byte: no further change.
  EXPECT_EQ(status_werte(d), (std::vector<std::string>{"xxxxxxxx", "01111111", "00111111"}));
}

TEST(VcdDatei, SdaOutFollowsTheControlRegister) {
  Aufbau a(Sda::Draht, 256);
  const VcdDatei d = vcd_parsen(a.vcd());
  // The probe: clock low, line released, then pulled low.
  std::string folge;
  for (const auto& s : d.schritte) {
    for (const auto& [name, wert] : s.werte)
      if ((name == "SCL" || name == "SDA_OUT") && wert != "x") folge += name + "=" + wert + " ";
  }
  EXPECT_EQ(folge, "SCL=0 SDA_OUT=1 SDA_OUT=0 ");
}

TEST(VcdFabrik, OnTheSimulatedAdapterSdaIsTheWire) {
  // The ninth clock of an address byte is given without a status reading: only the wire itself
  // shows the chip's acknowledge there.
  const auto datei = std::filesystem::temp_directory_path() / "zub-trace-draht.vcd";
  {
    VirtualClock clock;
    ZUB_Modul modul;
    ParallelPortState zustand;
    zustand.Port_Adresse = kBase;
    std::string fehler;
    auto port = mit_vcd_trace(
        std::make_unique<SimulatedAdapter>(kBase, SimulatedChip(std::vector<uint8_t>(256)), clock),
        datei, clock, zustand, fehler);
    ASSERT_TRUE(port) << fehler;
    auto D = [&](int v) { port->write_register(kBase, static_cast<uint8_t>(v)); };
    auto S = [&](int v) { port->write_register(kBase + 2, static_cast<uint8_t>(v)); };
    S(1), D(1), S(0), D(0);
    for (int i = 7; i >= 0; --i)
      S((0xA1 >> i) & 1), D(1), D(0);
    S(1), D(1), D(0);
  }
  std::ifstream in(datei);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(datei);
  EXPECT_EQ(kompakt(vcd_dekodieren(vcd_parsen(text))), "S A1+");
}

TEST(VcdFabrik, UnwritableFileIsReported) {
  VirtualClock clock;
  ZUB_Modul modul;
  ParallelPortState zustand;
  std::string fehler;
  const auto datei = std::filesystem::temp_directory_path() / "zub-no-such-dir" / "x.vcd";
  auto port = mit_vcd_trace(
      std::make_unique<SimulatedAdapter>(kBase, SimulatedChip(std::vector<uint8_t>(256)), clock),
      datei, clock, zustand, fehler);
  EXPECT_FALSE(port);
  EXPECT_EQ(fehler, datei.string() + ": " + std::string(meldung::kSpurNichtSchreibbar));
}

}  // namespace
}  // namespace zub::test
