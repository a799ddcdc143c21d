// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated adapter and chip, driven register by register.
#include "drivers/sim/sim_adapter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bus/byte_walk.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "common/modul.h"
#include "common/sperre.h"
#include "drivers/driver.h"
#include "tests/bus/aufzeichnung.h"
#include "tests/drivers/sim/sim_bus.h"
#include "tests/support/temp_dir.h"

namespace zub::test {
namespace {

// Joins the compact form of each violation event in the trace, each followed by a space. An
// expected string therefore ends in a space, and it is empty when the chip saw no violation.
std::string violations(const SimulatedAdapter& sim) {
  std::string s;
  for (const BusEvent& e : sim.trace())
    if (e.kind == BusEvent::Kind::Violation) s += kompakt(e) + " ";
  return s;
}

// --- registers and status byte ---------------------------------------------------------

TEST(SimAdapterRegisters, StatusBytePinned) {
  // Bus drives the adapter's registers. D writes the data register, whose bit zero is the clock
  // line, and S writes the control register, whose bit zero is the data line. R reads status, and
  // W advances the virtual clock in microseconds.
  Bus bus;
  // The probe's two readings: data line released, then pulled low.
  bus.D(0);
  bus.S(1);
  // With the clock low, status reads 0x7F while the data line is released and 0x3F while it is
  // pulled low, so bit 0x40 carries the data line.
  EXPECT_EQ(bus.R(), 0x7F);
  bus.S(0);
  EXPECT_EQ(bus.R(), 0x3F);
  EXPECT_EQ(bus.sim.status_sda_high(), 0x7F);
  EXPECT_EQ(bus.sim.status_sda_low(), 0x3F);
}

TEST(SimAdapterRegisters, NoAdapterGivesAConstantStatus) {
  // With adapter_present off, status ignores the lines entirely.
  Bus bus(bytes_of(256), mit([](SimOptions& o) { o.adapter_present = false; }));
  bus.D(0);
  bus.S(1);
  const uint8_t high = bus.R();
  bus.S(0);
  EXPECT_EQ(bus.R(), high);
  // 0x7F matches the high reading, so a probe sees no difference between its two readings.
  EXPECT_EQ(high, 0x7F);
  // Nothing reaches the bus: no start is seen.
  bus.write(0xA0, 0, {1});
  EXPECT_EQ(bus.trace(), "");
  // bytes_of fills with 0xFF by default, so an unchanged first byte shows that the write never
  // landed.
  EXPECT_EQ(bus.sim.chip().image()[0], 0xFF);
}

TEST(SimAdapterRegisters, OtherAddressesReadFFAndIgnoreWrites) {
  Bus bus;
  bus.D(1);
  bus.S(0);
  // Only the data, status and control registers at kBase to kBase+2 answer. Every other address
  // reads 0xFF.
  EXPECT_EQ(bus.sim.read_register(kBase), 1);      // data register reads back
  EXPECT_EQ(bus.sim.read_register(kBase + 2), 0);  // control register reads back
  EXPECT_EQ(bus.sim.read_register(kBase + 3), 0xFF);
  EXPECT_EQ(bus.sim.read_register(kBase - 1), 0xFF);
  // Neither write may move the lines, which keep the clock high from D(1) and the data line low
  // from S(0).
  bus.sim.write_register(kBase + 3, 0);
  bus.sim.write_register(kBase + 1, 0);  // the status register takes nothing
  EXPECT_TRUE(bus.sim.scl());
  EXPECT_FALSE(bus.sim.sda());
}

TEST(SimAdapterRegisters, OnlyBitZeroDrivesTheLines) {
  Bus bus;
  // 0xFE sets every bit except bit zero, and both lines still go low.
  bus.D(0xFE);
  EXPECT_FALSE(bus.sim.scl());
  bus.S(0xFE);
  EXPECT_FALSE(bus.sim.sda());
  bus.S(0x01);
  EXPECT_TRUE(bus.sim.sda());
}

TEST(SimAdapterRegisters, StatusNoiseChangesAnotherBitBetweenReads) {
  Bus bus(bytes_of(256), mit([](SimOptions& o) { o.status_noise = true; }));
  bus.D(0);
  bus.S(1);
  // status_noise flips bit 0x08 on each read, so two back-to-back reads differ in exactly that
  // bit.
  const uint8_t a = bus.R();
  const uint8_t b = bus.R();
  EXPECT_NE(a, b);
  EXPECT_EQ(a ^ b, 0x08);
  EXPECT_EQ(a & 0x40, b & 0x40);  // the data line bit itself is steady
}

TEST(SimAdapterRegisters, EveryAccessChargesTheClock) {
  // Each register access advances this clock by its 1000 ns step, mapped or not: three accesses
  // make 3 µs.
  VirtualClock clock(std::chrono::nanoseconds(1000));
  SimulatedAdapter sim(kBase, SimulatedChip(bytes_of(256)), clock);
  sim.write_register(kBase, 0);
  sim.read_register(kBase + 1);
  sim.read_register(kBase + 7);
  EXPECT_EQ(clock.now(), std::chrono::microseconds(3));
}

// --- protocol ---------------------------------------------------------------------------

TEST(SimChip, ByteWriteThenRandomRead) {
  Bus bus;
  bus.write(0xA0, 0x05, {0x41});
  // Trace notation: S is a start, Sr a repeated start and P a stop. A hex byte carries + if it was
  // acknowledged and - if not, and < marks a byte the chip sent.
  EXPECT_EQ(bus.trace(), "S A0+ 05+ 41+ P");
  EXPECT_EQ(bus.sim.chip().image()[5], 0x41);
  bus.sim.clear_trace();
  // 5000 µs waits out the default 5 ms write cycle before reading.
  bus.W(5000);
  EXPECT_EQ(bus.read(0xA0, 0x05, 1), std::vector<uint8_t>{0x41});
  // The master gives no acknowledge after the last byte it reads, which ends the read.
  EXPECT_EQ(bus.trace(), "S A0+ 05+ Sr A1+ <41- P");
  EXPECT_EQ(bus.sim.violation_count(), 0u);
}

TEST(SimChip, WriteCycleRefusesTheAddressUntilItEnds) {
  Bus bus;
  bus.write(0xA0, 0x10, {0x99});
  // The write cycle counts from the stop, which is the last event in the trace.
  const auto stop_at = bus.sim.trace().back().at;
  bus.sim.clear_trace();

  // Acknowledge polling: the address is refused while the cycle runs, taken once it has ended.
  bus.clock.wait_until(stop_at + milliseconds(5) - microseconds(1));
  bus.start();
  EXPECT_FALSE(bus.send(0xA0));
  bus.clock.wait_until(stop_at + milliseconds(5));
  bus.start();
  EXPECT_TRUE(bus.send(0xA0));
  bus.stop();
  // The second start follows without a stop, so it is traced as Sr.
  EXPECT_EQ(bus.trace(), "S A0- Sr A0+ P");
  EXPECT_EQ(bus.sim.violation_count(), 0u);
}

TEST(SimChip, WriteCycleLengthIsAKnob) {
  // With a 10 ms cycle, W(9999) leaves the chip 1 µs short and W(1) reaches 10000 µs.
  Bus bus(bytes_of(256), mit([](SimOptions& o) { o.write_cycle = milliseconds(10); }));
  bus.write(0xA0, 0, {1});
  bus.W(9999);
  bus.start();
  EXPECT_FALSE(bus.send(0xA0));
  bus.W(1);
  bus.start();
  EXPECT_TRUE(bus.send(0xA0));
}

// A write that stops after the word address only sets the address pointer.
TEST(SimChip, AddressOnlyWriteStartsNoWriteCycle) {
  Bus bus;
  bus.start();
  bus.send(0xA0);
  bus.send(0x07);
  bus.stop();
  bus.start();
  EXPECT_TRUE(bus.send(0xA1));  // no cycle: answered at once, from address 7
  EXPECT_FALSE(bus.sim.chip().busy(bus.clock.now()));
}

// Only the low address bits count up during a page write, so bytes that run past the page end wrap
// to the page's start.
TEST(SimChip, PageWriteRollsOverWithinThePage) {
  struct Row {
    std::size_t size;
    uint8_t word;
    int count;
    std::vector<int> expected_addresses;  // where the bytes 1, 2, 3, ... land, last wins
  };
  // From 6 in a 24C02 page (0 to 7), bytes go to 6 and 7, then wrap to 0 and 1. In the 24C16 page
  // 0x10 to 0x1F, 0x1E and 0x1F are followed by 0x10.
  const std::vector<Row> rows = {
      // 24C02: 8-byte pages; from 6, the third byte goes back to 0.
      {256, 6, 4, {6, 7, 0, 1}},
      // 24C16: 16-byte pages; from 0x1E.
      {2048, 0x1E, 3, {0x1E, 0x1F, 0x10}},
      // 24C02: ten bytes into one 8-byte page overwrite the first two.
      {256, 0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1}},
  };
  for (const Row& row : rows) {
    Bus bus(bytes_of(row.size, 0));
    std::vector<uint8_t> data;
    for (int i = 1; i <= row.count; ++i)
      data.push_back(static_cast<uint8_t>(i));
    bus.write(0xA0, row.word, data);
    std::vector<uint8_t> expected(row.size, 0);
    // Filling expected in order lets a later byte overwrite an earlier one at the same address,
    // which the ten-byte row needs for addresses 0 and 1.
    for (std::size_t i = 0; i < row.expected_addresses.size(); ++i)
      expected[row.expected_addresses[i]] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(bus.sim.chip().image(), expected) << "size " << row.size << " word " << +row.word;
  }
}

TEST(SimChip, BlockBitsSelectTheBlock) {
  struct Row {
    std::size_t size;
    uint8_t device;  // 1010 A10 A9 A8 0
    uint8_t word;
    int address;
  };
  // Bits 3 to 1 of the device byte give the block: 0xA6 is 1010 011 0, block 3, so word 0x12 lands
  // at 0x312. A 24C08 drops A10 from 0xAE's 111, giving 0x300. A 24C04 keeps only A8, so 0xAE
  // gives 0x102 and 0xAC gives 0x002. A 24C01 masks the word to 7 bits, turning 0x85 into 0x05.
  const std::vector<Row> rows = {
      {2048, 0xA0, 0x12, 0x012},
      {2048, 0xA2, 0x12, 0x112},
      {2048, 0xA4, 0x12, 0x212},
      {2048, 0xA6, 0x12, 0x312},
      {2048, 0xA8, 0x12, 0x412},
      {2048, 0xAA, 0x12, 0x512},
      {2048, 0xAC, 0x12, 0x612},
      {2048, 0xAE, 0xFF, 0x7FF},
      // 24C08: A9 A8 count, A10 is don't-care.
      {1024, 0xAE, 0x00, 0x300},
      {1024, 0xA8, 0x01, 0x001},
      // 24C04: only A8.
      {512, 0xAE, 0x02, 0x102},
      {512, 0xAC, 0x02, 0x002},
      // 24C02 and 24C01 ignore the block bits; the 24C01 has 7 word address bits.
      {256, 0xAE, 0x80, 0x80},
      {128, 0xAE, 0x85, 0x05},
  };
  for (const Row& row : rows) {
    Bus bus(bytes_of(row.size, 0));
    bus.write(row.device, row.word, {0x5A});
    std::vector<uint8_t> expected(row.size, 0);
    expected[row.address] = 0x5A;
    EXPECT_EQ(bus.sim.chip().image(), expected)
        << "size " << row.size << " device " << +row.device << " word " << +row.word;
    // The byte is read back through the same device and word address after the cycle, so reading
    // must decode the block the way writing did.
    bus.W(5000);
    EXPECT_EQ(bus.read(row.device, row.word, 1), std::vector<uint8_t>{0x5A});
  }
}

TEST(SimChip, OnlyDeviceCode1010IsAnswered) {
  // Each of the 16 upper nibbles is sent with the low nibble zero, and only 1010 gets an
  // acknowledge.
  for (uint8_t code = 0; code < 16; ++code) {
    Bus bus;
    bus.start();
    EXPECT_EQ(bus.send(static_cast<uint8_t>(code << 4)), code == 0xA) << "code " << +code;
  }
}

TEST(SimChip, SequentialReadRollsOverTheWholeChip) {
  // Each byte is its address times 7, modulo 256: 2046 gives 0xF2, 2047 gives 0xF9 and 0 gives
  // 0x00.
  std::vector<uint8_t> image(2048);
  for (std::size_t i = 0; i < image.size(); ++i)
    image[i] = static_cast<uint8_t>(i * 7);
  Bus bus(image);
  // Device 0xAE selects block 7, so word 0xFE is address 2046. The third byte wraps from the
  // chip's last address to 0, not to the start of the block or the page.
  EXPECT_EQ(bus.read(0xAE, 0xFE, 3), (std::vector<uint8_t>{image[2046], image[2047], image[0]}));
  EXPECT_EQ(bus.trace(), "S AE+ FE+ Sr AF+ <F2+ <F9+ <00- P");
}

TEST(SimChip, CurrentAddressReadFollowsTheLastRead) {
  std::vector<uint8_t> image(256);
  for (std::size_t i = 0; i < image.size(); ++i)
    image[i] = static_cast<uint8_t>(255 - i);
  Bus bus(image);
  // The read leaves the address pointer at 0x22, one past the last byte sent.
  bus.read(0xA0, 0x20, 2);  // 0x20, 0x21
  bus.start();
  bus.send(0xA1);
  // A read with no word address starts at that pointer; image[0x22] is 255 minus 0x22.
  EXPECT_EQ(bus.recv(false), image[0x22]);
  bus.stop();
}

TEST(SimChip, MasterAcknowledgeContinuesNoAcknowledgeEnds) {
  Bus bus(bytes_of(256, 0));
  bus.start();
  bus.send(0xA1);
  // recv(false) gives no acknowledge after the byte.
  EXPECT_EQ(bus.recv(false), 0);
  // After the no-acknowledge the chip lets go of the line: further clocks read 1s.
  EXPECT_EQ(bus.recv(false), 0xFF);
  bus.stop();
}

// --- the program's own sequences ------------------------------------------------------

// The program's bit sequences written out register by register, with its quirks: the master
// pulls the data line itself in the word-address acknowledge clock, and a start follows an
// unanswered poll with the clock still high.
struct ProgrammSequenzen {
  // The bus that every sequence drives.
  Bus& bus;
  // The status bytes the probe read with the data line pulled low and released. Acknowledges and
  // received bits are recognised by comparing against them.
  uint8_t low, high;

  // Data and clock high, then the data line falls while the clock is high (the start), then the
  // clock goes low, with 5 µs between steps.
  void Start_Bedingung() { bus.S(1), bus.D(1), bus.W(5), bus.S(0), bus.W(5), bus.D(0), bus.W(5); }
  // Sets the data line to the bit, then pulses the clock high and low.
  void Bit_Senden(int b) { bus.S(b), bus.D(1), bus.W(5), bus.D(0), bus.W(5); }
  // Bits go out most significant first.
  void send_byte(uint8_t b) {
    for (int i = 7; i >= 0; --i)
      Bit_Senden((b >> i) & 1);
  }
  // Releases the data line and raises the clock, leaving the clock high while the acknowledge is
  // polled.
  void Quittung_Freigeben() { bus.S(1), bus.D(1); }
  // An acknowledge is the chip holding the data line low, which reads as the probe's low status.
  bool Quittung_Pruefen() { return bus.R() == low; }
  // The master pulls the data line low itself during this clock and lets it go only after the
  // clock has fallen, so the chip's own acknowledge is never checked here.
  void Quittungstakt_Low() { bus.S(0), bus.D(1), bus.W(5), bus.D(0), bus.S(1), bus.W(5); }
  // Clock low, then high; the status read while the clock is high gives the bit.
  int Bit_Empfangen() {
    bus.D(0), bus.W(5), bus.D(1), bus.W(5);
    return bus.R() == high ? 1 : 0;
  }

  // Up to 39 attempts, 500 µs apart, each send the device address and poll its acknowledge four
  // times, 5 µs apart. Later attempts begin with the clock still high from the last poll, so the
  // chip sees a repeated start.
  bool schreiben(uint8_t device, uint8_t word, uint8_t wert) {
    bool ok = false;
    for (int versuch = 1; versuch < 40 && !ok; ++versuch) {
      bus.W(500);
      Start_Bedingung();
      send_byte(device);
      Quittung_Freigeben();
      for (int poll = 0; poll < 4 && !ok; ++poll) {
        ok = Quittung_Pruefen();
        if (!ok) bus.W(5);
      }
    }
    if (!ok) return false;
    // Clock low ends the acknowledge clock before the word address.
    bus.D(0), bus.W(5);
    send_byte(word);
    Quittungstakt_Low();
    send_byte(wert);
    Quittung_Freigeben();
    ok = false;
    // The data byte's acknowledge is polled up to nine times, and giving up returns without any
    // stop.
    for (int poll = 0; poll < 9 && !ok; ++poll) {
      ok = Quittung_Pruefen();
      if (!ok) bus.W(5);
    }
    if (!ok) return false;
    // Clock low, data low, clock high, then the data line rises while the clock is high: the stop
    // that begins the write cycle.
    bus.D(0), bus.W(5), bus.S(0), bus.D(1), bus.W(3), bus.S(1), bus.W(3), bus.D(0), bus.S(1);
    bus.W(500);
    return true;
  }

  int lesen(uint8_t device, uint8_t word) {
    // One counter serves both acknowledge waits, so the write address and the read address
    // together get at most ten polls.
    int zaehler = 0;
    auto warten = [&] {
      Quittung_Freigeben();
      while (zaehler < 10) {
        ++zaehler;
        if (Quittung_Pruefen()) return true;
        bus.W(5);
      }
      return false;
    };
    Start_Bedingung();
    send_byte(device);
    // -1 marks a missing acknowledge; a byte read gives 0 to 255.
    if (!warten()) return -1;
    bus.D(0), bus.W(5);
    send_byte(word);
    Quittungstakt_Low();
    // The repeated start follows the word address's acknowledge clock directly, with no stop
    // between them.
    Start_Bedingung();
    send_byte(static_cast<uint8_t>(device | 1));
    if (!warten()) return -1;
    int wert = 0;
    for (int i = 0; i < 8; ++i)
      wert = wert * 2 + Bit_Empfangen();
    // A ninth clock with the data line still released is the master's no-acknowledge.
    bus.D(0), bus.W(5), bus.D(1), bus.W(5), bus.R();
    // Clock low, data low, clock high, then the data line rises: the stop.
    bus.D(0), bus.S(0), bus.D(1), bus.S(1), bus.W(5), bus.D(0), bus.S(1), bus.W(10);
    return wert;
  }
};

// With the clock low, reads status once with the data line released and once with it pulled low,
// giving the two values the sequences compare against.
ProgrammSequenzen probe(Bus& bus) {
  bus.D(0);
  bus.S(1);
  const uint8_t high = bus.R();
  bus.S(0);
  const uint8_t low = bus.R();
  return {bus, low, high};
}

TEST(SimChipProgramm, WriteAndReadAreViolationFree) {
  Bus bus(bytes_of(2048));
  ProgrammSequenzen p = probe(bus);
  // 0xA6 is block 3, so word 0x2C lands at 0x32C.
  ASSERT_TRUE(p.schreiben(0xA6, 0x2C, 0x81));
  // Neither the program's own pulling of the data line nor its restarts with the clock high add
  // anything to the trace.
  EXPECT_EQ(bus.trace(), "S A6+ 2C+ 81+ P");
  EXPECT_EQ(bus.sim.chip().image()[0x32C], 0x81);
  bus.sim.clear_trace();
  bus.W(5000);
  EXPECT_EQ(p.lesen(0xA6, 0x2C), 0x81);
  EXPECT_EQ(bus.trace(), "S A6+ 2C+ Sr A7+ <81- P");
  EXPECT_EQ(bus.sim.violation_count(), 0u);
}

TEST(SimChipProgramm, ConsecutiveWritesPollThroughTheWriteCycle) {
  Bus bus(bytes_of(256));
  ProgrammSequenzen p = probe(bus);
  ASSERT_TRUE(p.schreiben(0xA0, 0, 0x11));
  // The stop of the first write, where its 5 ms cycle begins.
  const auto stop_at = bus.sim.trace().back().at;
  bus.sim.clear_trace();
  ASSERT_TRUE(p.schreiben(0xA0, 1, 0x22));
  // Attempts before the cycle's end are refused, the first one after it is taken.
  const auto& t = bus.sim.trace();
  ASSERT_GE(t.size(), 6u) << kompakt(t);
  std::size_t taken = 0;
  // Finds the first device address that the chip acknowledged.
  while (taken < t.size() && !(t[taken].kind == BusEvent::Kind::ByteToChip && t[taken].ack))
    ++taken;
  ASSERT_LT(taken, t.size()) << kompakt(t);
  EXPECT_GE(t[taken].at, stop_at + milliseconds(5)) << kompakt(t);
  // Two events back, past the Sr, is the last refused address, and it must fall before the cycle
  // ends.
  EXPECT_LT(t[taken - 2].at, stop_at + milliseconds(5)) << kompakt(t);
  EXPECT_EQ(kompakt(t[taken - 2]), "A0-");
  EXPECT_TRUE(kompakt(t).ends_with(" A0- Sr A0+ 01+ 22+ P")) << kompakt(t);
  EXPECT_EQ(bus.sim.violation_count(), 0u) << kompakt(t);
  EXPECT_EQ(bus.sim.chip().image()[0], 0x11);
  EXPECT_EQ(bus.sim.chip().image()[1], 0x22);
}

// --- through the program's own bus layer -------------------------------------------------

using Fenster = FehlerFlags;

TEST(SimChipProgrammer, Whole24C16BurntAndReadBackWithoutViolations) {
  // trace_limit 0 keeps the trace empty across the 2048 writes and reads.
  Bus bus(bytes_of(2048), mit([](SimOptions& o) { o.trace_limit = 0; }));
  ZUB_Modul modul;
  ParallelPortState zustand;
  // The bus layer addresses the adapter at the simulated base.
  zustand.Port_Adresse = kBase;
  Fenster fenster;
  FensterWalk programmer(zustand, bus.sim, bus.clock, fenster);
  // The programmer check must pass before any byte is written; a failure sets fehler_fenster.
  programmer.Programmer_Pruefen();
  ASSERT_FALSE(fenster.fehler_fenster);
  std::vector<uint8_t> soll(2048);
  for (int a = 0; a < 2048; ++a)
    soll[a] = static_cast<uint8_t>(a * 13 + (a >> 8));
  // The loop stops at the first ic_fehler instead of running on through the whole chip.
  for (int a = 0; a < 2048 && !fenster.ic_fehler; ++a) {
    // The top three bits of the 11-bit address become A10 A9 A8. The writer takes the whole
    // address, while the reader below is given only the low eight bits.
    const BlockBits b = block_bits(a >> 8);
    programmer.Byte_Schreiben(a, b.a10, b.a9, b.a8, soll[a]);
  }
  EXPECT_EQ(bus.sim.chip().image(), soll);
  bus.W(5000);  // the last byte's write cycle
  std::vector<uint8_t> ist(2048);
  for (int a = 0; a < 2048 && !fenster.ic_fehler; ++a) {
    const BlockBits b = block_bits(a >> 8);
    ist[a] = programmer.Byte_Lesen(a & 0xFF, b.a10, b.a9, b.a8);
  }
  EXPECT_FALSE(fenster.ic_fehler);
  EXPECT_EQ(ist, soll);
  EXPECT_EQ(bus.sim.violation_count(), 0u);
}

// --- protocol violations ----------------------------------------------------------------

TEST(SimChipViolations, StopInsideADataByteStartsNoWrite) {
  // After the device and word addresses, the loop clocks 1 bits of the data byte and then stops
  // partway. The chip reports this, does not write address 3 and starts no cycle.
  Bus bus(bytes_of(256, 0));
  bus.start();
  bus.send(0xA0);
  bus.send(0x03);
  for (int i = 0; i < 4; ++i)
    bus.S(1), bus.D(1), bus.D(0);
  bus.stop();
  EXPECT_EQ(violations(bus.sim), "!(stop inside a data byte after 5 bits: write not started) ");
  EXPECT_EQ(bus.sim.chip().image()[3], 0);
  EXPECT_FALSE(bus.sim.chip().busy(bus.clock.now()));
}

TEST(SimChipViolations, StartBeforeTheStopDropsTheWrite) {
  // Two data bytes are accepted, then a start comes where the stop belongs. Both bytes are
  // dropped, and the stop that follows writes nothing.
  Bus bus(bytes_of(256, 0));
  bus.start();
  bus.send(0xA0);
  bus.send(0x03);
  bus.send(0x77);
  bus.send(0x78);
  bus.start();
  EXPECT_EQ(violations(bus.sim), "!(start before the stop of a write: 2 data bytes dropped) ");
  bus.stop();
  EXPECT_EQ(bus.sim.chip().image()[3], 0);
}

TEST(SimChipViolations, ReadingABusyChip) {
  Bus bus;
  // The write's 5 ms cycle is still running when the read address is sent.
  bus.write(0xA0, 0, {1});
  bus.start();
  EXPECT_FALSE(bus.send(0xA1));
  // Clocking a byte anyway reads 0xFF from the released line and counts as a violation.
  EXPECT_EQ(bus.recv(false), 0xFF);
  bus.stop();
  EXPECT_EQ(violations(bus.sim), "!(clocking on after no acknowledge from the chip) ");
}

// --- knobs ------------------------------------------------------------------------------

TEST(SimKnobs, NoChip) {
  // With chip_present off the adapter still answers, so low and high differ, but no address is
  // ever acknowledged.
  Bus bus(bytes_of(256, 0), mit([](SimOptions& o) { o.chip_present = false; }));
  ProgrammSequenzen p = probe(bus);
  EXPECT_NE(p.low, p.high);  // the adapter is there
  // lesen gives up after its ten polls of the first address, so the trace holds only one start and
  // the refused address.
  EXPECT_EQ(p.lesen(0xA0, 0), -1);
  EXPECT_EQ(bus.trace(), "S A0-");
}

TEST(SimKnobs, ChipDiesAfterNBytes) {
  // With dead_after_bytes 2, the first write and read still succeed and bytes_served ends at 2.
  // After that the chip acknowledges nothing.
  Bus bus(bytes_of(256, 0), mit([](SimOptions& o) { o.dead_after_bytes = 2; }));
  ProgrammSequenzen p = probe(bus);
  EXPECT_TRUE(p.schreiben(0xA0, 0, 0x10));
  bus.W(5000);
  EXPECT_EQ(p.lesen(0xA0, 0), 0x10);
  bus.sim.clear_trace();
  EXPECT_FALSE(p.schreiben(0xA0, 1, 0x11));
  // All 39 attempts of schreiben are refused: the first after a plain start, the other 38 after
  // restarts.
  std::string expected = "S A0-";
  for (int i = 1; i < 39; ++i)
    expected += " Sr A0-";
  EXPECT_EQ(bus.trace(), expected);
  EXPECT_EQ(bus.sim.chip().image()[1], 0);
  EXPECT_EQ(bus.sim.chip().bytes_served(), 2);
}

TEST(SimKnobs, DyingInASequentialReadLetsTheLineGo) {
  std::vector<uint8_t> image(256, 0);
  Bus bus(image, mit([](SimOptions& o) { o.dead_after_bytes = 1; }));
  // The chip dies after its first byte and lets the data line go, so the second byte reads 0xFF.
  EXPECT_EQ(bus.read(0xA0, 0, 2), (std::vector<uint8_t>{0, 0xFF}));
}

TEST(SimKnobs, NoDataAcknowledge) {
  Bus bus(bytes_of(256, 0), mit([](SimOptions& o) { o.no_data_ack = true; }));
  ProgrammSequenzen p = probe(bus);
  EXPECT_FALSE(p.schreiben(0xA0, 4, 0x44));
  // No stop is traced, because schreiben returns after its nine polls without sending one.
  EXPECT_EQ(bus.trace(), "S A0+ 04+ 44-");
  EXPECT_EQ(bus.sim.chip().image()[4], 0);
  // Reading still works.
  EXPECT_EQ(p.lesen(0xA0, 4), 0);
}

TEST(SimKnobs, TraceLimitKeepsTheNewestEvents) {
  Bus bus(bytes_of(256), mit([](SimOptions& o) { o.trace_limit = 3; }));
  bus.write(0xA0, 1, {2});
  // Of "S A0+ 01+ 02+ P", only the three newest events remain.
  EXPECT_EQ(bus.trace(), "01+ 02+ P");
  Bus quiet(bytes_of(256), mit([](SimOptions& o) { o.trace_limit = 0; }));
  quiet.write(0xA0, 1, {2});
  // trace_limit 0 records nothing, but the write still reaches the image.
  EXPECT_EQ(quiet.trace(), "");
  EXPECT_EQ(quiet.sim.chip().image()[1], 2);
}

// --- image file -------------------------------------------------------------------------

class SimImage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name give each test its own directory, and removing it first
    // clears anything an earlier run left.
    dir_ = std::filesystem::temp_directory_path() /
           ("zub-sim-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  // Removes the directory together with every image the test made.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Reads the whole file as bytes.
  static std::vector<uint8_t> file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Creates p, or truncates it, to n copies of fill.
  static void put(const std::filesystem::path& p, std::size_t n, uint8_t fill) {
    std::ofstream out(p, std::ios::binary);
    const std::string bytes(n, static_cast<char>(fill));
    out << bytes;
  }

  std::filesystem::path dir_;
};

TEST_F(SimImage, MissingImageIsCreatedAsBlank24C16) {
  const auto file = dir_ / "chip.bin";
  std::string fehler;
  VirtualClock clock;
  // Empty options mean the defaults, and the missing file is made as a blank 24C16 of 2048 bytes
  // of 0xFF.
  auto sim = SimulatedAdapter::oeffnen(kBase, file, clock, {}, fehler);
  ASSERT_TRUE(sim) << fehler;
  EXPECT_EQ(sim->chip().typ(), "24C16");
  EXPECT_EQ(file_bytes(file), bytes_of(2048));
}

TEST_F(SimImage, TypeFollowsSize) {
  const std::vector<std::pair<std::size_t, std::string>> rows = {
      {128, "24C01"}, {256, "24C02"}, {512, "24C04"}, {1024, "24C08"}, {2048, "24C16"}};
  // The size alone picks the type: chips up to 256 bytes get 8-byte pages, larger ones 16-byte
  // pages.
  for (const auto& [size, typ] : rows) {
    const auto file = dir_ / ("c" + std::to_string(size));
    put(file, size, 0x33);
    std::string fehler;
    auto chip = SimulatedChip::laden(file, fehler);
    ASSERT_TRUE(chip) << fehler;
    EXPECT_EQ(chip->typ(), typ);
    EXPECT_EQ(chip->page_size(), size <= 256 ? 8 : 16);
    EXPECT_EQ(chip->image(), bytes_of(size, 0x33));
  }
}

TEST_F(SimImage, WrongSizeIsRefused) {
  // None of these sizes belongs to a chip, zero included, and each is refused with the path in
  // front of kAbbildGroesse.
  for (std::size_t size : {std::size_t{0}, std::size_t{255}, std::size_t{2049}, std::size_t{4095},
                           std::size_t{262145}}) {
    const auto file = dir_ / "bad.bin";
    put(file, size, 0);
    std::string fehler;
    EXPECT_FALSE(SimulatedChip::laden(file, fehler)) << size;
    EXPECT_EQ(fehler, file.string() + ": " + std::string(meldung::kAbbildGroesse));
  }
}

TEST_F(SimImage, UnwritableDirectoryIsReported) {
  // The parent directory doesn't exist, so the blank image cannot be made.
  const auto file = dir_ / "missing-dir" / "chip.bin";
  std::string fehler;
  EXPECT_FALSE(SimulatedChip::laden(file, fehler));
  EXPECT_EQ(fehler, file.string() + ": " + std::string(meldung::kAbbildNichtSchreibbar));
}

TEST_F(SimImage, WriteIsSavedAtItsStopAndReloaded) {
  const auto file = dir_ / "chip.bin";
  put(file, 512, 0);
  {
    std::string fehler;
    Bus bus(file, fehler);
    ASSERT_TRUE(bus.ok()) << fehler;
    bus.start();
    // 0xA2 selects block 1 of the 24C04, so word 0x07 is address 0x107 and the next byte goes to
    // 0x108.
    bus.send(0xA2);
    bus.send(0x07);
    bus.send(0x42);
    bus.send(0x43);
    // Accepted but not yet written: the file is unchanged until the stop.
    EXPECT_EQ(file_bytes(file), bytes_of(512, 0));
    bus.stop();
    auto expected = bytes_of(512, 0);
    expected[0x107] = 0x42;
    expected[0x108] = 0x43;
    EXPECT_EQ(file_bytes(file), expected);
    // No chip.bin.tmp is left beside the image, and save_error stays empty.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "chip.bin.tmp"));
    EXPECT_EQ(bus.sim.chip().save_error(), "");
  }
  std::string fehler;
  // A second bus on the same file sees the saved bytes, and its size makes the chip a 24C04.
  Bus again(file, fehler);
  ASSERT_TRUE(again.ok()) << fehler;
  EXPECT_EQ(again.sim.chip().typ(), "24C04");
  EXPECT_EQ(again.read(0xA2, 0x07, 2), (std::vector<uint8_t>{0x42, 0x43}));
}

TEST_F(SimImage, AFailedSaveIsKept) {
  const auto file = dir_ / "chip.bin";
  put(file, 256, 0);
  std::string fehler;
  Bus bus(file, fehler);
  ASSERT_TRUE(bus.ok()) << fehler;
  // The directory goes away under the running program: the chip keeps working in memory.
  std::filesystem::remove_all(dir_);
  // The write still lands in the in-memory image, while save_error keeps the unwritable-image
  // message.
  bus.write(0xA0, 0x01, {0x11});
  EXPECT_EQ(bus.sim.chip().save_error(),
            file.string() + ": " + std::string(meldung::kAbbildNichtSchreibbar));
  EXPECT_EQ(bus.sim.chip().image()[1], 0x11);
}

TEST_F(SimImage, UnreadableImageIsReported) {
  const auto file = dir_ / "dir.bin";
  // A directory under the image's name cannot be read as an image.
  std::filesystem::create_directories(file);
  std::string fehler;
  Bus bus(file, fehler);
  EXPECT_FALSE(bus.ok());
  EXPECT_EQ(fehler, file.string() + ": " + std::string(meldung::kAbbildNichtLesbar));
}

}  // namespace
}  // namespace zub::test

namespace zub::test {
namespace {

// A larger type grows the image in place with 0xFF: the file keeps its identity, so a lock that
// another command holds on it stays held, a hard link keeps sharing it, a symbolic link stays a
// link to the grown target, owner and mode stay, and no file beside it is touched.
TEST_F(SimImage, GrowingKeepsTheFileItself) {
  namespace fs = std::filesystem;
  // The target holds 128 bytes with mode 0640 and is reached through both a symlink and a hard
  // link.
  const auto ziel = dir_ / "ziel.bin";
  put(ziel, 128, 0x11);
  fs::permissions(ziel, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const auto link = dir_ / "chip.bin";
  fs::create_symlink(ziel, link);
  const auto hart = dir_ / "hart.bin";
  fs::create_hard_link(ziel, hart);
  // A foreign file named chip.bin.tmp must come through the growing unchanged.
  const auto fremd = dir_ / "chip.bin.tmp";
  put(fremd, 3, 0x42);
  struct stat vorher {};
  ASSERT_EQ(::stat(ziel.c_str(), &vorher), 0);

  std::string fehler;
  // The lock is taken through the link, with no wait, before the chip is loaded.
  auto halter = Sperre::nehmen(link, std::chrono::milliseconds(0), fehler);
  ASSERT_NE(halter, nullptr) << fehler;
  auto chip = SimulatedChip::laden(link, fehler);
  ASSERT_TRUE(chip) << fehler;
  // Growing to 24C04 pads the 128 bytes to 512 with 0xFF.
  EXPECT_TRUE(chip->wachsen(*ic_typ_suchen("24C04"), fehler));
  EXPECT_EQ(fehler, "");

  std::vector<uint8_t> erwartet = bytes_of(128, 0x11);
  erwartet.resize(512, 0xFF);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(file_bytes(ziel), erwartet);
  EXPECT_EQ(file_bytes(hart), erwartet);
  EXPECT_EQ(file_bytes(fremd), bytes_of(3, 0x42));
  struct stat nachher {};
  ASSERT_EQ(::stat(ziel.c_str(), &nachher), 0);
  // The same inode, mode and owner show that the target was extended in place, not replaced.
  EXPECT_EQ(nachher.st_ino, vorher.st_ino);
  EXPECT_EQ(nachher.st_mode, vorher.st_mode);
  EXPECT_EQ(nachher.st_uid, vorher.st_uid);
  // The first command still holds the chip: a second one does not get it.
  EXPECT_EQ(Sperre::nehmen(link, std::chrono::milliseconds(0), fehler), nullptr);
}

// A link that points nowhere yet gets its target as a new blank chip; the link stays.
TEST_F(SimImage, ADanglingLinkGetsItsTarget) {
  namespace fs = std::filesystem;
  const auto ziel = dir_ / "neu.bin";
  const auto link = dir_ / "chip.bin";
  // The link names a file that doesn't exist yet.
  fs::create_symlink(ziel, link);
  std::string fehler;
  auto chip = SimulatedChip::laden(link, fehler);
  ASSERT_TRUE(chip) << fehler;
  EXPECT_TRUE(fs::is_symlink(link));
  // The target is created as a blank 24C16: 2048 bytes of 0xFF.
  EXPECT_EQ(file_bytes(ziel), bytes_of(2048, 0xFF));
}

// Opened through the drivers' table, an image of no chip's size is refused with its name.
TEST(PortOeffnen, SimImageOfNoChipSizeIsRefused) {
  test::TempDir dir;
  // 300 bytes fit no chip's size.
  test::schreiben(dir / "krumm.bin", std::string(300, '\0'));
  ZUB_Modul modul;
  ParallelPortState zustand;
  VirtualClock clock;
  std::string fehler;
  EXPECT_EQ(port_oeffnen(PortSpec::parse("sim:" + (dir / "krumm.bin").string()), modul, clock,
                         dir.path(), fehler),
            nullptr);
  EXPECT_NE(fehler.find("krumm.bin"), std::string::npos) << fehler;
}

}  // namespace
}  // namespace zub::test

namespace zub::test {
namespace {

// --- the socket: the chip is in while its image file is there -------------------------------

class SimSocket : public SimImage {
 protected:
  // Options with socket turned on and every other option at its default.
  SimOptions sockel() {
    SimOptions o;
    o.socket = true;
    return o;
  }
  // Whether the chip acknowledges its device address, as a presence poll asks.
  static bool antwortet(SimulatedChip& chip) {
    // Zero durations serve as the time of each call, and stop runs whether or not the start and
    // the address succeeded.
    const bool da = chip.start(Clock::duration{0}) && chip.receive(0xA0);
    chip.stop(Clock::duration{0});
    return da;
  }
  // A random read of one byte: device and word address, repeated start, read address, then one
  // byte from the chip. No byte reads as 0.
  static uint8_t byte_bei(SimulatedChip& chip, uint8_t adresse) {
    EXPECT_TRUE(chip.start(Clock::duration{0}));
    chip.receive(0xA0);
    chip.receive(adresse);
    chip.start(Clock::duration{0});
    chip.receive(0xA1);
    const uint8_t b = chip.transmit().value_or(0);
    chip.stop(Clock::duration{0});
    return b;
  }
  // A new file under the name, as a test or a script puts a new chip in: written aside, renamed.
  void einstecken(const std::filesystem::path& file, std::size_t n, uint8_t fill) {
    // The file is written under another name and then renamed, so the image appears at its name
    // whole.
    put(dir_ / "neu.tmp", n, fill);
    std::filesystem::rename(dir_ / "neu.tmp", file);
  }
};

TEST_F(SimSocket, EmptyUntilAFileAppearsAndNoFileIsMade) {
  const auto file = dir_ / "chip.bin";
  std::string fehler;
  // In a socket a missing image means an empty socket, and no blank file is made.
  auto chip = SimulatedChip::laden(file, fehler, sockel());
  ASSERT_TRUE(chip) << fehler;
  EXPECT_FALSE(antwortet(*chip));
  EXPECT_FALSE(chip->im_sockel());
  EXPECT_FALSE(std::filesystem::exists(file));
  // Once a file appears, the next look finds the chip and takes its type from the file's size.
  put(file, 256, 0x11);
  EXPECT_TRUE(antwortet(*chip));
  EXPECT_EQ(chip->typ(), "24C02");
  EXPECT_EQ(byte_bei(*chip, 0x20), 0x11);
}

TEST_F(SimSocket, RemovedIsOutAnotherFileIsOutOnceThenTheNewChip) {
  const auto file = dir_ / "chip.bin";
  put(file, 256, 0x11);
  std::string fehler;
  auto chip = SimulatedChip::laden(file, fehler, sockel());
  ASSERT_TRUE(chip) << fehler;
  EXPECT_EQ(byte_bei(*chip, 0), 0x11);
  // Changed between two looks: the old chip came out before the new one went in.
  einstecken(file, 256, 0x22);
  // The first look after the change reports the socket empty, and the next look finds the new
  // chip.
  EXPECT_FALSE(antwortet(*chip));
  EXPECT_TRUE(antwortet(*chip));
  EXPECT_EQ(byte_bei(*chip, 0), 0x22);
  std::filesystem::remove(file);
  // With the file gone, the socket stays empty on every look.
  EXPECT_FALSE(antwortet(*chip));
  EXPECT_FALSE(antwortet(*chip));
  einstecken(file, 256, 0x33);
  EXPECT_TRUE(antwortet(*chip));
  EXPECT_EQ(byte_bei(*chip, 0), 0x33);
  // Removed and made anew between two looks: the file system may give the inode back.
  std::filesystem::remove(file);
  put(file, 256, 0x55);
  // The change is seen even so, with one empty look before the new chip.
  EXPECT_FALSE(antwortet(*chip));
  EXPECT_TRUE(antwortet(*chip));
  EXPECT_EQ(byte_bei(*chip, 0), 0x55);
}

TEST_F(SimSocket, WritesGoToTheChipInTheSocketAndEveryChipGrowsToTheChosenType) {
  const auto file = dir_ / "chip.bin";
  std::string fehler;
  auto chip = SimulatedChip::laden(file, fehler, sockel());
  ASSERT_TRUE(chip) << fehler;
  // Growing fails while the socket is empty.
  EXPECT_FALSE(chip->wachsen(kIcTypen[1], fehler));  // 24C02, nothing in the socket yet
  einstecken(file, 128, 0x44);                       // a blank 24C01's size
  EXPECT_TRUE(antwortet(*chip));
  // The chosen type is kept even though growing failed, so the 128-byte chip comes in as a 24C02.
  EXPECT_EQ(chip->typ(), "24C02");
  ASSERT_TRUE(chip->start(Clock::duration{0}));
  chip->receive(0xA0);
  chip->receive(0x90);
  chip->receive(0x5A);
  chip->stop(Clock::duration{0});
  std::vector<uint8_t> erwartet = bytes_of(128, 0x44);
  // The file grows to 256 bytes of 0xFF, and 0x90 stays a full 24C02 address where a 24C01's 7
  // bits would have made it 0x10.
  erwartet.resize(256, 0xFF);
  erwartet[0x90] = 0x5A;
  EXPECT_EQ(file_bytes(file), erwartet);
}

TEST_F(SimSocket, AFileOfNoChipsSizeIsNoChip) {
  const auto file = dir_ / "chip.bin";
  std::string fehler;
  auto chip = SimulatedChip::laden(file, fehler, sockel());
  ASSERT_TRUE(chip) << fehler;
  einstecken(file, 100, 0);
  // A 100-byte file is no chip: the address gets no acknowledge, and the size message is queued as
  // a violation.
  EXPECT_FALSE(antwortet(*chip));
  EXPECT_EQ(chip->take_violations(),
            std::vector<std::string>{file.string() + ": " + std::string(meldung::kAbbildGroesse)});
}

}  // namespace
}  // namespace zub::test

namespace zub::test {
namespace {

TEST_F(SimSocket, AnImageNobodyMayWriteIsAWriteProtectedChip) {
  const auto file = dir_ / "chip.bin";
  std::string fehler;
  auto chip = SimulatedChip::laden(file, fehler, sockel());
  ASSERT_TRUE(chip) << fehler;
  put(dir_ / "neu.tmp", 256, 0x44);
  // Read-only for owner, group and others.
  std::filesystem::permissions(dir_ / "neu.tmp", std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
  std::filesystem::rename(dir_ / "neu.tmp", file);
  ASSERT_TRUE(chip->start(Clock::duration{0}));
  EXPECT_TRUE(chip->receive(0xA0));
  EXPECT_TRUE(chip->receive(0x10));
  // Every byte of the write is acknowledged, yet both the stored byte and the file keep 0x44.
  EXPECT_TRUE(chip->receive(0x5A));
  chip->stop(Clock::duration{0});
  EXPECT_EQ(byte_bei(*chip, 0x10), 0x44);
  EXPECT_EQ(file_bytes(file), bytes_of(256, 0x44));
}

}  // namespace
}  // namespace zub::test
