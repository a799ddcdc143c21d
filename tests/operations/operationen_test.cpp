// SPDX-License-Identifier: GPL-3.0-or-later
// The operations of whole transactions against a bus that answers from the chip model: page
// writes never cross a page, polling is bounded by time, every result kind reaches the caller,
// verify names the first difference, and the halving repair mends chips with smaller pages.
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <string>
#include <vector>

#include "bus/chip_bus.h"
#include "chips/ic_typen.h"
#include "common/clock.h"
#include "common/meldungen.h"
#include "operations/operations.h"
#include "sim/simulated_chip.h"
#include "tests/support/modell_bus.h"

namespace zub {
namespace {

using std::chrono::milliseconds;

std::vector<uint8_t> muster(std::size_t n) {
  std::vector<uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = static_cast<uint8_t>(i * 13 + 7);
  return v;
}

SimOptions mit(std::optional<int> page, bool wp = false) {
  SimOptions o;
  o.page_size = page;
  o.write_protected = wp;
  return o;
}

struct Aufbau {
  explicit Aufbau(const IcTyp& t, SimOptions o = {}, int page = 0)
      : chip(std::vector<uint8_t>(static_cast<std::size_t>(t.bytes), 0xFF), {}, o),
        bus(chip, uhr),
        chip_bus(bus, t, 0xA, page) {}
  VirtualClock uhr;
  SimulatedChip chip;
  test::ModellBus bus;
  ChipBus chip_bus;
  StillerHost host;
};

const IcTyp& typ(std::string_view name) {
  return *ic_typ_suchen(name);
}

TEST(SchnellBrennen, PageWritesNeverCrossAPage) {
  Aufbau a(typ("24C02"));
  const auto bild = muster(256);
  const OperationResult r = fast_burn(a.chip_bus, a.host, bild, false);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(a.chip.image(), bild);
  // 32 page writes of 8 bytes, each followed by the polls of its write cycle.
  std::vector<std::string> schreiben;
  for (const std::string& t : a.bus.verlauf)
    if (t.size() > 9) schreiben.push_back(t.substr(0, 8));
  ASSERT_EQ(schreiben.size(), 32u);
  EXPECT_EQ(schreiben[0], "W A0 00 ");
  EXPECT_EQ(schreiben[1], "W A0 08 ");
  EXPECT_EQ(schreiben[31], "W A0 F8 ");
  EXPECT_EQ(a.bus.verlauf[0], "W A0 00 07 14 21 2E 3B 48 55 62");
}

TEST(SchnellBrennen, RunsFollowTheAdaptersLimitAndStartMidPage) {
  Aufbau a(typ("24C16"));
  a.bus.max_write_ = 1 + 5;  // the word address and five data bytes
  const auto bild = muster(2048);
  ASSERT_TRUE(fast_burn(a.chip_bus, a.host, bild, true).ok());
  EXPECT_EQ(a.chip.image(), bild);
  EXPECT_EQ(a.bus.verlauf[0], "W A0 00 07 14 21 2E 3B");
  // The rest of the first page: 11 bytes in 5, 5 and 1, then the next page at 0x10.
  std::vector<std::string> schreiben;
  for (const std::string& t : a.bus.verlauf)
    if (t.size() > 9 && t[0] == 'W') schreiben.push_back(t.substr(0, 8));
  EXPECT_EQ(schreiben[1], "W A0 05 ");
  EXPECT_EQ(schreiben[2], "W A0 0A ");
  EXPECT_EQ(schreiben[3], "W A0 0F ");
  EXPECT_EQ(schreiben[4], "W A0 10 ");
}

// The block bits of a 24C16 travel in the device address: one read transaction per block, and a
// poll after the last that shows the chip still answers.
TEST(SchnellLesen, OneTransactionPerBlock) {
  Aufbau a(typ("24C16"));
  std::vector<uint8_t> aus(2048);
  ASSERT_TRUE(fast_read(a.chip_bus, a.host, aus).ok());
  ASSERT_EQ(a.bus.verlauf.size(), 9u);
  for (int k = 0; k < 8; ++k) {
    char erwartet[40];
    std::snprintf(erwartet, sizeof erwartet, "W %02X 00 | R %02X 256", 0xA0 | k << 1,
                  0xA1 | k << 1);
    EXPECT_EQ(a.bus.verlauf[static_cast<std::size_t>(k)], erwartet);
  }
  EXPECT_EQ(a.bus.verlauf[8], "W AE");
}

TEST(Pollen, BoundedByTime) {
  SimOptions o;
  o.write_cycle = milliseconds(40);
  Aufbau a(typ("24C02"), o);
  const auto start = a.uhr.now();
  const OperationResult r = fast_burn(a.chip_bus, a.host, muster(256));
  EXPECT_EQ(r.kind, OperationResult::Kind::TimedOut);
  EXPECT_EQ(r.address, 0u);
  const auto dauer = a.uhr.now() - start;
  // The page write itself takes under a millisecond; the polls end at the first after 25 ms.
  EXPECT_GE(dauer, milliseconds(25));
  EXPECT_LT(dauer, milliseconds(27));
  EXPECT_EQ(beschreibung(r), meldung::kSchreibzyklusEndetNicht);
}

TEST(Pollen, WaitsOutTheWriteCycleOnly) {
  Aufbau a(typ("24C02"));
  const std::vector<uint8_t> seite(8, 0x11);
  ASSERT_TRUE(a.chip_bus.write(0, seite).ok());
  const auto start = a.uhr.now();
  ASSERT_TRUE(a.chip_bus.wait_ready(0).ok());
  EXPECT_GE(a.uhr.now() - start, milliseconds(5) - std::chrono::microseconds(90 * 10));
  // Polls a millisecond apart find the chip within a millisecond after its cycle, with six
  // polls instead of one after another.
  EXPECT_LT(a.uhr.now() - start, milliseconds(6) + std::chrono::microseconds(200));
  EXPECT_EQ(a.bus.verlauf.size(), 1u + 6u);
}

// A bus that ends each transfer as told, for the result kinds the chip model cannot produce.
class SkriptBus final : public Bus {
 public:
  BusResult probe() override { return {}; }
  BusResult transfer(std::span<const I2cMessage>) override { return antwort; }
  Clock& clock() override { return uhr; }
  BusResult antwort;
  VirtualClock uhr;
};

TEST(Ergebnisse, TheWordAddressAndDataBytesAreTold) {
  SkriptBus bus;
  ChipBus einbyte(bus, typ("24C02"), 0xA);
  constexpr IcTyp kZweiByte{"2-Byte", 65536, 256, 128, 2};
  ChipBus zweibyte(bus, kZweiByte, 0xA);
  const std::vector<uint8_t> daten(4, 0);
  struct Fall {
    ChipBus* chip;
    int byte;
    BusResult::Kind kind;
    int data_byte;
  };
  for (const Fall& f : std::vector<Fall>{{&einbyte, 0, BusResult::Kind::NoAckWord, 0},
                                         {&einbyte, 1, BusResult::Kind::NoAckData, 0},
                                         {&einbyte, 3, BusResult::Kind::NoAckData, 2},
                                         {&zweibyte, 1, BusResult::Kind::NoAckWord, 1},
                                         {&zweibyte, 2, BusResult::Kind::NoAckData, 0}}) {
    bus.antwort = {BusResult::Kind::NoAckData, 0, f.byte, {}};
    const BusResult r = f.chip->write(0, daten);
    EXPECT_EQ(r.kind, f.kind) << f.byte;
    EXPECT_EQ(r.byte, f.data_byte) << f.byte;
  }
  // In a read, only the word address is written.
  std::vector<uint8_t> aus(4);
  bus.antwort = {BusResult::Kind::NoAckData, 0, 0, {}};
  EXPECT_EQ(einbyte.read(0, aus).kind, BusResult::Kind::NoAckWord);
  bus.antwort = {BusResult::Kind::NoAckDevice, 1, 0, {}};
  EXPECT_EQ(einbyte.read(0, aus).kind, BusResult::Kind::NoAckDevice);
  bus.antwort = {BusResult::Kind::Failed, 0, 0, "Ein-/Ausgabefehler"};
  EXPECT_EQ(beschreibung(einbyte.read(0, aus)), "Ein-/Ausgabefehler");
}

TEST(Ergebnisse, NoChipAndAChipThatStopsAnswering) {
  SimOptions ohne;
  ohne.chip_present = false;
  Aufbau a(typ("24C02"), ohne);
  std::vector<uint8_t> aus(256);
  OperationResult r = fast_read(a.chip_bus, a.host, aus);
  EXPECT_EQ(r.kind, OperationResult::Kind::NoAckDevice);

  SimOptions tot;
  tot.dead_after_bytes = 20;
  Aufbau b(typ("24C02"), tot);
  r = fast_burn(b.chip_bus, b.host, muster(256));
  EXPECT_EQ(r.kind, OperationResult::Kind::NoAckData);
  EXPECT_EQ(r.address, 16u);
  EXPECT_EQ(r.byte, 4);
  // What the chip took before it failed stays.
  const auto bild = muster(256);
  EXPECT_TRUE(std::equal(bild.begin(), bild.begin() + 20, b.chip.image().begin()));
  EXPECT_EQ(b.chip.image()[20], 0xFF);
}

TEST(Pruefen, NamesTheFirstDifferenceAndTheCount) {
  Aufbau a(typ("24C01"));
  auto bild = std::vector<uint8_t>(128, 0xFF);
  bild[0x21] = 0x41;
  bild[0x7F] = 0x00;
  const OperationResult r = verify_chip(a.chip_bus, a.host, bild);
  EXPECT_EQ(r.kind, OperationResult::Kind::Differs);
  EXPECT_EQ(r.differing, 2u);
  EXPECT_EQ(r.address, 0x21u);
  EXPECT_EQ(r.expected, 0x41);
  EXPECT_EQ(r.found, 0xFF);
  EXPECT_EQ(pruef_meldung(r),
            "Prüffehler an Adresse 0021h: 41h erwartet, FFh gelesen; 2 Bytes weichen ab !");
  EXPECT_TRUE(verify_chip(a.chip_bus, a.host, std::vector<uint8_t>(128, 0xFF)).ok());
}

// Old 24C01 parts have 4-byte pages: the page write of 8 rolls over, verify sees it, and the
// pages written again in halves end correct.
class Halbieren : public ::testing::TestWithParam<const char*> {};

TEST_P(Halbieren, SmallerPagesEndCorrect) {
  const IcTyp& t = typ(GetParam());
  for (int echt : {4, 2, 1}) {
    Aufbau a(t, mit(echt));
    const auto bild = muster(static_cast<std::size_t>(t.bytes));
    const OperationResult r = fast_burn(a.chip_bus, a.host, bild);
    EXPECT_TRUE(r.ok()) << echt << ": " << r.differing;
    EXPECT_EQ(a.chip.image(), bild) << echt;
  }
}

INSTANTIATE_TEST_SUITE_P(Typen, Halbieren, ::testing::Values("24C01", "24C02", "24C16"));

TEST(Halbieren, AWriteProtectedChipStaysAnError) {
  Aufbau a(typ("24C02"), mit(std::nullopt, true));
  const OperationResult r = fast_burn(a.chip_bus, a.host, muster(256));
  EXPECT_EQ(r.kind, OperationResult::Kind::Differs);
  EXPECT_EQ(r.differing, 255u);  // one byte of the pattern is 0xFF
  EXPECT_EQ(r.address, 0u);
  EXPECT_EQ(r.expected, 7);
  EXPECT_EQ(r.found, 0xFF);
  EXPECT_EQ(a.chip.image(), std::vector<uint8_t>(256, 0xFF));
}

// With 4-byte pages every 8-byte page write puts its second half over its first: every page
// differs, and each goes again as two writes of four bytes, after which all is correct.
TEST(Halbieren, TheDifferingPagesGoAgainInHalves) {
  Aufbau a(typ("24C02"), mit(4));
  ASSERT_TRUE(fast_burn(a.chip_bus, a.host, muster(256)).ok());
  std::size_t i = 0;
  while (i < a.bus.verlauf.size() && a.bus.verlauf[i] != "W A0 00 | R A1 256")
    ++i;
  ASSERT_LT(i, a.bus.verlauf.size());
  int halbe = 0, andere = 0;
  for (++i; i < a.bus.verlauf.size(); ++i) {
    const std::string& t = a.bus.verlauf[i];
    if (t[0] != 'W' || t.size() <= 5 || t.find('|') != std::string::npos) continue;
    (t.size() == std::string("W A0 00 11 22 33 44").size() ? halbe : andere)++;
  }
  EXPECT_EQ(halbe, 64);
  EXPECT_EQ(andere, 0);
}

}  // namespace
}  // namespace zub
