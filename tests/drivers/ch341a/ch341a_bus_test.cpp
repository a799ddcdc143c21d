// SPDX-License-Identifier: GPL-3.0-or-later
// The CH341A bus against the fake CH341A: the streams of a page write with its wait and poll, of
// a read block and of a poll, each one transfer out and one in; the clock, missing acknowledges
// at every byte, a chip that stays busy, the --port text, and every way the probe or a transfer
// fails, with the interface given back on every path.
#include <gtest/gtest.h>

#include "bus/chip_bus.h"
#include "drivers/ch341a/ch341a_driver.h"
#include "tests/drivers/ch341a/fake_ch341a.h"

namespace zub::test {
namespace {

using Bytes = std::vector<uint8_t>;
const IcTyp& k24C16 = *ic_typ_suchen("24C16");

class Ch341a : public ::testing::Test {
 protected:
  Ch341a() : chip(Bytes(2048, 0xFF)), usb(std::make_shared<FakeCh341a>(chip, clock)) {}

  std::unique_ptr<Ch341aBus> bus(const std::string& rest = "") {
    Ch341aAngabe angabe;
    std::string fehler;
    EXPECT_TRUE(ch341a_angabe_lesen(PortSpec::parse("ch341a" + rest), angabe, fehler)) << fehler;
    return std::make_unique<Ch341aBus>(angabe, clock, usb);
  }

  VirtualClock clock;
  SimulatedChip chip;
  std::shared_ptr<FakeCh341a> usb;
};

// A 16-byte page with its device and word address, the adapter's own wait of 5 ms for the write
// cycle and the poll after it: one stream of two packets (the first filled to 32 bytes behind
// its END) in one transfer out, the 19 status bytes in one transfer in.
TEST_F(Ch341a, PageWriteStream) {
  auto b = bus();
  ASSERT_TRUE(b->probe().ok());
  EXPECT_EQ(usb->pakete, (std::vector<Bytes>{{0xAA, 0x61, 0x00}}));
  usb->pakete.clear();
  usb->transfers.clear();
  ChipBus c(*b, k24C16, 0xA);
  Bytes seite(16);
  for (int i = 0; i < 16; ++i)
    seite[static_cast<std::size_t>(i)] = static_cast<uint8_t>(0x30 + i);
  const Clock::duration t0 = clock.now();
  ASSERT_TRUE(c.write_waited(0x120, seite).ok());
  EXPECT_EQ(usb->pakete, (std::vector<Bytes>{
                             {0xAA, 0x74, 0x80, 0xA2, 0x80, 0x20, 0x80, 0x30, 0x80, 0x31, 0x80,
                              0x32, 0x80, 0x33, 0x80, 0x34, 0x80, 0x35, 0x80, 0x36, 0x80, 0x37,
                              0x80, 0x38, 0x80, 0x39, 0x80, 0x3A, 0x80, 0x3B, 0x00},
                             {0xAA, 0x80, 0x3C, 0x80, 0x3D, 0x80, 0x3E, 0x80, 0x3F, 0x75, 0x55,
                              0x74, 0x80, 0xA2, 0x75, 0x00},
                         }));
  EXPECT_EQ(usb->transfers, (std::vector<std::string>{"OUT 48", "IN 19"}));
  // A millisecond of the host's schedule, 19 bytes on the wire, two starts and the stop between
  // them (a clock period each), the write cycle: the transfer in, queued at once, ends with the
  // poll's status.
  EXPECT_EQ(clock.now() - t0, std::chrono::milliseconds(1) + 19 * byte_zeit(100) +
                                  std::chrono::microseconds(30) + std::chrono::milliseconds(5));
  EXPECT_TRUE(std::equal(seite.begin(), seite.end(), chip.image().begin() + 0x120));
  EXPECT_EQ(usb->verstoesse, std::vector<std::string>{});
  EXPECT_TRUE(chip.take_violations().empty());
}

// A block of 256 bytes: the word address, a repeated start, 29 bytes acknowledged in the first
// packet (its answers then fill 32), 31 and 1 in each packet after it, and the last byte not
// acknowledged before the stop: one transfer out of nine packets, one transfer in of 259 answers.
TEST_F(Ch341a, ReadBlockStream) {
  Bytes bild(2048);
  for (std::size_t i = 0; i < bild.size(); ++i)
    bild[i] = static_cast<uint8_t>(i * 7);
  chip = SimulatedChip(bild);
  auto b = bus();
  ASSERT_TRUE(b->probe().ok());
  usb->pakete.clear();
  usb->transfers.clear();
  ChipBus c(*b, k24C16, 0xA);
  Bytes gelesen(256);
  ASSERT_TRUE(c.read(0x300, gelesen).ok());
  EXPECT_EQ(gelesen, Bytes(bild.begin() + 0x300, bild.begin() + 0x400));
  std::vector<Bytes> erwartet{{0xAA, 0x74, 0x80, 0xA6, 0x80, 0x00, 0x74, 0x80, 0xA7, 0xDD, 0x00}};
  for (int i = 0; i < 7; ++i)
    erwartet.push_back({0xAA, 0xDF, 0xC1, 0x00});
  erwartet.push_back({0xAA, 0xC2, 0xC0, 0x75, 0x00});
  EXPECT_EQ(usb->pakete, erwartet);
  EXPECT_EQ(usb->transfers, (std::vector<std::string>{"OUT 261", "IN 259"}));
  EXPECT_TRUE(usb->verstoesse.empty());
  EXPECT_TRUE(chip.take_violations().empty());
}

// Two blocks in one read: the second is queued while the first comes in, so the host's schedule
// is waited for once, not per block. A block queued ahead that nobody asks for (a write came
// instead) is taken in and dropped, and the write still goes out.
TEST_F(Ch341a, NextBlockQueuedAhead) {
  Bytes bild(2048);
  for (std::size_t i = 0; i < bild.size(); ++i)
    bild[i] = static_cast<uint8_t>(i * 5);
  chip = SimulatedChip(bild);
  auto b = bus();
  ASSERT_TRUE(b->probe().ok());
  usb->transfers.clear();
  ChipBus c(*b, k24C16, 0xA);
  Bytes gelesen(512);
  const Clock::duration t0 = clock.now();
  ASSERT_TRUE(c.read(0x200, gelesen).ok());
  EXPECT_EQ(gelesen, Bytes(bild.begin() + 0x200, bild.begin() + 0x400));
  EXPECT_EQ(usb->transfers, (std::vector<std::string>{"OUT 261", "IN 259", "OUT 261", "IN 259"}));
  // One millisecond of schedule, then both blocks back to back on the wire: 518 bytes, four
  // starts and the stop between the blocks.
  EXPECT_EQ(clock.now() - t0,
            std::chrono::milliseconds(1) + 518 * byte_zeit(100) + std::chrono::microseconds(50));

  usb->transfers.clear();
  Bytes block(16);
  ASSERT_TRUE(c.read(0x000, block, 0x010, 16).ok());
  ASSERT_TRUE(c.write_waited(0x020, Bytes(8, 0x77)).ok());
  EXPECT_EQ(usb->transfers,
            (std::vector<std::string>{"OUT 13", "IN 19", "OUT 13", "IN 19", "OUT 29", "IN 11"}));
  EXPECT_EQ(Bytes(chip.image().begin() + 0x20, chip.image().begin() + 0x28), Bytes(8, 0x77));
  EXPECT_TRUE(usb->verstoesse.empty());
  EXPECT_TRUE(chip.take_violations().empty());
}

// 40 bytes: 29 in the first packet, ten more, the last one not acknowledged before the stop.
TEST_F(Ch341a, ReadStream) {
  Bytes bild(2048);
  for (std::size_t i = 0; i < bild.size(); ++i)
    bild[i] = static_cast<uint8_t>(i * 3);
  chip = SimulatedChip(bild);
  auto b = bus(":speed=400");
  ASSERT_TRUE(b->probe().ok());
  EXPECT_EQ(usb->khz, 400);
  usb->pakete.clear();
  usb->transfers.clear();
  ChipBus c(*b, k24C16, 0xA);
  Bytes gelesen(40);
  ASSERT_TRUE(c.read(0x100, gelesen).ok());
  EXPECT_EQ(gelesen, Bytes(bild.begin() + 0x100, bild.begin() + 0x128));
  EXPECT_EQ(usb->pakete, (std::vector<Bytes>{
                             {0xAA, 0x74, 0x80, 0xA2, 0x80, 0x00, 0x74, 0x80, 0xA3, 0xDD, 0x00},
                             {0xAA, 0xCA, 0xC0, 0x75, 0x00},
                         }));
  EXPECT_EQ(usb->transfers, (std::vector<std::string>{"OUT 37", "IN 43"}));
  EXPECT_TRUE(usb->verstoesse.empty());
  EXPECT_TRUE(chip.take_violations().empty());
}

// A chip in its write cycle: the poll at once, then each further one behind the adapter's wait
// of a millisecond, until the chip answers: one transfer out and one in a poll.
TEST_F(Ch341a, PollStream) {
  auto b = bus();
  ASSERT_TRUE(b->probe().ok());
  ChipBus c(*b, k24C16, 0xA);
  Bytes seite(4, 0x5A);
  ASSERT_TRUE(c.write(0x40, seite).ok());
  usb->pakete.clear();
  usb->transfers.clear();
  ASSERT_TRUE(c.wait_ready(0x40).ok());
  ASSERT_GE(usb->pakete.size(), 2u);
  EXPECT_EQ(usb->pakete[0], (Bytes{0xAA, 0x74, 0x80, 0xA0, 0x75, 0x00}));
  for (std::size_t i = 1; i < usb->pakete.size(); ++i)
    EXPECT_EQ(usb->pakete[i], (Bytes{0xAA, 0x51, 0x74, 0x80, 0xA0, 0x75, 0x00})) << i;
  // The write ended 1 ms before the first poll went out; polls 2 ms apart (the schedule and the
  // adapter's wait) find the chip back after 5 ms.
  EXPECT_EQ(usb->pakete.size(), 3u);
  EXPECT_EQ(usb->transfers.size(), 2 * usb->pakete.size());
  EXPECT_TRUE(usb->verstoesse.empty());
  EXPECT_TRUE(chip.take_violations().empty());
}

TEST_F(Ch341a, ClockFromThePortText) {
  for (const auto& [rest, khz, bits] :
       std::vector<std::tuple<std::string, int, uint8_t>>{{"", 100, 0x61},
                                                          {":speed=20", 20, 0x60},
                                                          {":speed=100", 100, 0x61},
                                                          {":speed=400", 400, 0x62},
                                                          {":001-005,speed=750", 750, 0x63}}) {
    usb->pakete.clear();
    auto b = bus(rest);
    ASSERT_TRUE(b->probe().ok()) << rest;
    EXPECT_EQ(usb->khz, khz);
    EXPECT_EQ(usb->pakete, (std::vector<Bytes>{{0xAA, bits, 0x00}})) << rest;
  }
}

TEST_F(Ch341a, MalformedPortTexts) {
  const std::string moeglich =
      "(möglich: ch341a, ch341a:BUS-GERÄT wie ch341a:001-005, ch341a:speed=20|100|400|750)";
  for (const std::string rest : {"x", ":speed=300", ":speed=", ":1", ":0-5", ":1-x", ":1-5,foo"}) {
    Ch341aAngabe angabe;
    std::string fehler;
    EXPECT_FALSE(ch341a_angabe_lesen(PortSpec::parse("ch341a" + rest), angabe, fehler)) << rest;
    EXPECT_TRUE(fehler.starts_with("--port ch341a: unbekannte Angabe \"")) << fehler;
    EXPECT_TRUE(fehler.ends_with(moeglich)) << fehler;
  }
  Ch341aAngabe angabe;
  std::string fehler;
  ASSERT_TRUE(ch341a_angabe_lesen(PortSpec::parse("ch341a:003-012"), angabe, fehler));
  EXPECT_EQ(angabe.ort, std::make_pair(3, 12));
  EXPECT_EQ(angabe.khz, 100);
}

// A chip that does not acknowledge its address: the adapter sends the rest of the stream to a
// bus nobody listens on and stops as usual, and the status bytes tell where it went wrong.
TEST_F(Ch341a, MissingAcknowledges) {
  auto b = bus();
  ASSERT_TRUE(b->probe().ok());
  ChipBus c(*b, k24C16, 0xA);
  chip.options().chip_present = false;
  usb->transfers.clear();
  Bytes seite(16, 0x11);
  EXPECT_EQ(c.write(0x20, seite).kind, BusResult::Kind::NoAckDevice);
  EXPECT_EQ(usb->transfers, (std::vector<std::string>{"OUT 43", "IN 18"}));
  EXPECT_EQ(usb->pakete.back().back(), 0x00);
  EXPECT_EQ(usb->pakete.back()[usb->pakete.back().size() - 2], 0x75);
  EXPECT_EQ(c.wait_ready(0).kind, BusResult::Kind::TimedOut);

  chip.options().chip_present = true;
  chip.options().no_data_ack = true;
  const BusResult r = c.write(0x20, seite);
  EXPECT_EQ(r.kind, BusResult::Kind::NoAckData);
  EXPECT_EQ(r.byte, 0);
  EXPECT_TRUE(usb->verstoesse.empty());
}

// A page written and waited out, its acknowledge missing at each of its 18 bytes in turn: the
// result names the byte, the wait and the poll in the same stream change nothing, the stream
// is still one transfer out and one in, and the interface stays held for the next try.
TEST_F(Ch341a, NoAcknowledgeAtAnyByteOfAPage) {
  for (int k = 0; k < 18; ++k) {
    usb = std::make_shared<FakeCh341a>(chip, clock);
    {
      auto b = bus();
      ASSERT_TRUE(b->probe().ok());
      ChipBus c(*b, k24C16, 0xA);
      usb->transfers.clear();
      usb->nack_bei = k;
      const BusResult r = c.write_waited(0x80, Bytes(16, 0x22));
      const BusResult::Kind art = k == 0   ? BusResult::Kind::NoAckDevice
                                  : k == 1 ? BusResult::Kind::NoAckWord
                                           : BusResult::Kind::NoAckData;
      EXPECT_EQ(r.kind, art) << k;
      EXPECT_EQ(r.byte, k < 2 ? 0 : k - 2) << k;
      EXPECT_EQ(usb->transfers, (std::vector<std::string>{"OUT 48", "IN 19"})) << k;
      EXPECT_EQ(usb->log, (std::vector<std::string>{"open 001-005", "claim 0"})) << k;
    }
    EXPECT_EQ(usb->log,
              (std::vector<std::string>{"open 001-005", "claim 0", "release 0", "close 7"}));
    EXPECT_TRUE(usb->verstoesse.empty()) << k;
    chip.take_violations();
  }
}

// A chip that never comes back from its write cycle: polls a millisecond apart in the adapter,
// the last one started after 25 ms, then TimedOut; nothing left in flight.
TEST_F(Ch341a, ChipThatStaysBusy) {
  chip.options().write_cycle = std::chrono::seconds(1);
  {
    auto b = bus();
    ASSERT_TRUE(b->probe().ok());
    ChipBus c(*b, k24C16, 0xA);
    usb->transfers.clear();
    const Clock::duration t0 = clock.now();
    const BusResult r = c.write_waited(0x10, Bytes(16, 0x33));
    EXPECT_EQ(r.kind, BusResult::Kind::TimedOut);
    const Clock::duration gedauert = clock.now() - t0;
    EXPECT_GE(gedauert, std::chrono::milliseconds(25));
    // The 25 ms count from the end of the write (its schedule and bytes, 2.7 ms); the last poll
    // starts after them and takes a round of schedule and spacing.
    EXPECT_LT(gedauert, std::chrono::microseconds(2700 + 25000 + 2 * 2100));
    // The page with its wait and first poll, then a poll every 2.1 ms (schedule and spacing).
    EXPECT_EQ(usb->transfers.size(), 2u * 12u);
  }
  EXPECT_EQ(usb->log,
            (std::vector<std::string>{"open 001-005", "claim 0", "release 0", "close 7"}));
  EXPECT_TRUE(usb->verstoesse.empty());
}

// A USB error in the middle of a queue: on the transfer out while its transfer in waits behind
// it, or on the transfer in. Either way an adapter fault with libusb's reason, what is still
// queued cancelled, the interface given back at once; the next transfer looks for the device
// again.
TEST_F(Ch341a, UsbErrorInTheMiddleOfAQueue) {
  struct Fall {
    int fehler_bei;
    int fehler;
    std::vector<std::string> log;
    std::string grund;
  };
  const std::vector<Fall> faelle = {
      {1,
       LIBUSB_ERROR_IO,
       {"open 001-005", "claim 0", "cancel 2", "release 0", "close 7"},
       "USB-Übertragung zum CH341A fehlgeschlagen: Eingabe-/Ausgabefehler"},
      {2,
       LIBUSB_ERROR_NO_DEVICE,
       {"open 001-005", "claim 0", "release 0", "close 7"},
       "USB-Übertragung zum CH341A fehlgeschlagen: Kein passendes Gerät gefunden (es könnte "
       "entfernt worden sein)"},
  };
  for (const Fall& f : faelle) {
    usb = std::make_shared<FakeCh341a>(chip, clock);
    auto b = bus();
    ASSERT_TRUE(b->probe().ok());
    ChipBus c(*b, k24C16, 0xA);
    usb->fehler_bei = f.fehler_bei;
    usb->bulk_fehler = f.fehler;
    const BusResult r = c.write_waited(0x10, Bytes(16, 0x44));
    EXPECT_EQ(r.kind, BusResult::Kind::Failed) << f.fehler_bei;
    EXPECT_EQ(r.reason, f.grund);
    EXPECT_EQ(usb->log, f.log) << f.fehler_bei;
    EXPECT_TRUE(usb->verstoesse.empty()) << f.fehler_bei;
    usb->log.clear();
    Bytes gelesen(4);
    EXPECT_TRUE(c.read(0, gelesen).ok());
    EXPECT_EQ(usb->log, (std::vector<std::string>{"open 001-005", "claim 0"}));
  }
}

// The clock of --speed: the CH341A's four, set at once on an open adapter; anything else refused.
TEST_F(Ch341a, SpeedOfTheBus) {
  auto b = bus();
  ASSERT_TRUE(b->probe().ok());
  usb->pakete.clear();
  for (const auto& [khz, bits] :
       std::vector<std::pair<int, uint8_t>>{{20, 0x60}, {100, 0x61}, {400, 0x62}, {750, 0x63}}) {
    std::string fehler;
    EXPECT_TRUE(b->set_speed(khz, fehler)) << khz;
    EXPECT_EQ(usb->pakete.back(), (Bytes{0xAA, bits, 0x00}));
    EXPECT_EQ(usb->khz, khz);
  }
  std::string fehler;
  EXPECT_FALSE(b->set_speed(1000, fehler));
  EXPECT_EQ(fehler,
            "--speed 1000: der CH341A taktet den I²C-Bus nur mit 20, 100, 400 oder 750 kHz");
  EXPECT_EQ(usb->khz, 750);
}

// One clock table serves the --port option, --speed and the bus: every clock of it passes all
// three and goes out as its SET bits; every other one from 1 to 1000 kHz is refused by all three.
TEST_F(Ch341a, OneClockTableForOptionSpeedAndBus) {
  auto b = bus();
  ASSERT_TRUE(b->probe().ok());
  for (int khz = 1; khz <= 1000; ++khz) {
    const Ch341aClock* takt = ch341a_clock(khz);
    Ch341aAngabe angabe;
    std::string fehler;
    EXPECT_EQ(
        ch341a_angabe_lesen(PortSpec::parse("ch341a:speed=" + std::to_string(khz)), angabe, fehler),
        takt != nullptr)
        << khz;
    usb->pakete.clear();
    EXPECT_EQ(b->set_speed(khz, fehler), takt != nullptr) << khz;
    if (takt) {
      EXPECT_EQ(angabe.khz, khz);
      EXPECT_EQ(usb->pakete,
                (std::vector<Bytes>{{0xAA, static_cast<uint8_t>(0x60 | takt->bits), 0x00}}));
    } else {
      EXPECT_TRUE(usb->pakete.empty()) << khz;
    }
  }
  EXPECT_EQ(kCh341aClocks.size(), 4u);
}

TEST_F(Ch341a, ProbeFailsWithTheReason) {
  struct Fall {
    const char* name;
    std::string rest;
    std::function<void(FakeCh341a&)> einrichten;
    std::string grund;
    std::vector<std::string> log;
  };
  const std::vector<Fall> faelle = {
      {"none",
       "",
       [](FakeCh341a& u) {
         u.geraete_liste = {{1, 2, 0x046d, 0xc52b}};
       },
       "kein CH341A gefunden (USB-Kennung 1a86:5512)",
       {}},
      {"serial mode",
       "",
       [](FakeCh341a& u) {
         u.geraete_liste = {{2, 9, kWchVendor, kCh341aSeriell}};
       },
       "der CH341A an USB 002-009 steht im seriellen Modus (UART, 1a86:5523): den Jumper auf "
       "I2C/SPI setzen und neu anstecken",
       {}},
      {"nothing there",
       ":001-009",
       [](FakeCh341a&) {},
       "an USB 001-009 ist kein CH341A (1a86:5512)",
       {}},
      {"no permission",
       "",
       [](FakeCh341a& u) { u.oeffnen_fehler = LIBUSB_ERROR_ACCESS; },
       "keine Berechtigung für den CH341A an USB 001-005. Die udev-Regel 60-zub.rules gibt ihn "
       "dem Benutzer, der am Rechner selbst angemeldet ist (nicht über ssh), sobald er angesteckt "
       "wird: seit der Installation einmal abziehen und neu anstecken",
       {"open 001-005"}},
      {"claimed by another",
       "",
       [](FakeCh341a& u) { u.belegen_fehler = LIBUSB_ERROR_BUSY; },
       "der CH341A an USB 001-005 ist von einem anderen Programm belegt",
       {"open 001-005", "claim 0", "close 7"}},
      {"no USB",
       "",
       [](FakeCh341a& u) { u.liste_fehler = LIBUSB_ERROR_NO_MEM; },
       "USB nicht verfügbar: Nicht genügend Hauptspeicher verfügbar",
       {}},
      {"clock not set",
       "",
       [](FakeCh341a& u) { u.kaputt = true; },
       "USB-Übertragung zum CH341A fehlgeschlagen: Eingabe-/Ausgabefehler",
       {"open 001-005", "claim 0", "release 0", "close 7"}},
  };
  for (const Fall& f : faelle) {
    usb = std::make_shared<FakeCh341a>(chip, clock);
    f.einrichten(*usb);
    {
      auto b = bus(f.rest);
      const BusResult r = b->probe();
      EXPECT_EQ(r.kind, BusResult::Kind::NoAdapter) << f.name;
      EXPECT_EQ(r.reason, f.grund) << f.name;
      // Found, but not the user's: the command line says so rather than "not found".
      EXPECT_EQ(r.kein_zugriff, std::string_view(f.name) == "no permission") << f.name;
    }
    EXPECT_EQ(usb->log, f.log) << f.name;
  }
}

// The interface goes back and the device is closed however the bus ends: after its work, after
// a transfer that failed, after the device went away (and is looked for again).
TEST_F(Ch341a, InterfaceGivenBackOnEveryPath) {
  const std::vector<std::string> sauber{"open 001-005", "claim 0", "release 0", "close 7"};
  {
    auto b = bus();
    ASSERT_TRUE(b->probe().ok());
    ChipBus c(*b, k24C16, 0xA);
    Bytes gelesen(8);
    ASSERT_TRUE(c.read(0, gelesen).ok());
  }
  EXPECT_EQ(usb->log, sauber);

  usb->log.clear();
  {
    auto b = bus();
    ASSERT_TRUE(b->probe().ok());
    usb->kaputt = true;
    ChipBus c(*b, k24C16, 0xA);
    Bytes gelesen(8);
    const BusResult r = c.read(0, gelesen);
    EXPECT_EQ(r.kind, BusResult::Kind::Failed);
    EXPECT_EQ(r.reason, "USB-Übertragung zum CH341A fehlgeschlagen: Eingabe-/Ausgabefehler");
  }
  EXPECT_EQ(usb->log, sauber);

  usb->log.clear();
  usb->kaputt = false;
  {
    auto b = bus();
    ASSERT_TRUE(b->probe().ok());
    usb->kaputt = true;
    usb->bulk_fehler = LIBUSB_ERROR_NO_DEVICE;
    ChipBus c(*b, k24C16, 0xA);
    Bytes gelesen(8);
    EXPECT_EQ(c.read(0, gelesen).kind, BusResult::Kind::Failed);
    EXPECT_EQ(usb->log, sauber);
    usb->kaputt = false;
    ASSERT_TRUE(b->probe().ok());
  }
  EXPECT_EQ(usb->log,
            (std::vector<std::string>{"open 001-005", "claim 0", "release 0", "close 7",
                                      "open 001-005", "claim 0", "release 0", "close 7"}));
}

}  // namespace
}  // namespace zub::test
