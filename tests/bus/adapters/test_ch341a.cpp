// SPDX-License-Identifier: GPL-3.0-or-later
// The CH341A bus against the fake CH341A: the byte stream of a page write and of a read, the
// clock, missing acknowledges, the --port text, and every way the probe or a transfer fails,
// with the interface given back on every path.
#include <gtest/gtest.h>

#include "bus/chip_bus.h"
#include "tests/bus/adapters/fakes.h"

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
    EXPECT_TRUE(ch341a_angabe_lesen(rest, angabe, fehler)) << fehler;
    return std::make_unique<Ch341aBus>(angabe, clock, usb);
  }

  VirtualClock clock;
  SimulatedChip chip;
  std::shared_ptr<FakeCh341a> usb;
};

// A 16-byte page with its device and word address is 18 bytes out, each with its status: two
// packets, the stop in the second.
TEST_F(Ch341a, PageWriteStream) {
  auto b = bus();
  ASSERT_TRUE(b->probe().ok());
  EXPECT_EQ(usb->pakete, (std::vector<Bytes>{{0xAA, 0x61, 0x00}}));
  usb->pakete.clear();
  ChipBus c(*b, k24C16, 0xA);
  Bytes seite(16);
  for (int i = 0; i < 16; ++i)
    seite[static_cast<std::size_t>(i)] = static_cast<uint8_t>(0x30 + i);
  ASSERT_TRUE(c.write(0x120, seite).ok());
  EXPECT_EQ(usb->pakete, (std::vector<Bytes>{
                             {0xAA, 0x74, 0x80, 0xA2, 0x80, 0x20, 0x80, 0x30, 0x80, 0x31, 0x80,
                              0x32, 0x80, 0x33, 0x80, 0x34, 0x80, 0x35, 0x80, 0x36, 0x80, 0x37,
                              0x80, 0x38, 0x80, 0x39, 0x80, 0x3A, 0x80, 0x3B, 0x00},
                             {0xAA, 0x80, 0x3C, 0x80, 0x3D, 0x80, 0x3E, 0x80, 0x3F, 0x75, 0x00},
                         }));
  ASSERT_TRUE(c.wait_ready(0x120).ok());
  EXPECT_TRUE(std::equal(seite.begin(), seite.end(), chip.image().begin() + 0x120));
  EXPECT_EQ(usb->verstoesse, std::vector<std::string>{});
  EXPECT_TRUE(chip.take_violations().empty());
}

// 40 bytes: the word address, a repeated start, 29 bytes acknowledged in the first packet (its
// answers then fill 32), ten more, and the last one not acknowledged before the stop.
TEST_F(Ch341a, ReadStream) {
  Bytes bild(2048);
  for (std::size_t i = 0; i < bild.size(); ++i)
    bild[i] = static_cast<uint8_t>(i * 3);
  chip = SimulatedChip(bild);
  auto b = bus(":speed=400");
  ASSERT_TRUE(b->probe().ok());
  EXPECT_EQ(usb->khz, 400);
  usb->pakete.clear();
  ChipBus c(*b, k24C16, 0xA);
  Bytes gelesen(40);
  ASSERT_TRUE(c.read(0x100, gelesen).ok());
  EXPECT_EQ(gelesen, Bytes(bild.begin() + 0x100, bild.begin() + 0x128));
  EXPECT_EQ(usb->pakete, (std::vector<Bytes>{
                             {0xAA, 0x74, 0x80, 0xA2, 0x80, 0x00, 0x74, 0x80, 0xA3, 0xDD, 0x00},
                             {0xAA, 0xCA, 0xC0, 0x75, 0x00},
                         }));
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
    EXPECT_FALSE(ch341a_angabe_lesen(rest, angabe, fehler)) << rest;
    EXPECT_TRUE(fehler.starts_with("--port ch341a: unbekannte Angabe \"")) << fehler;
    EXPECT_TRUE(fehler.ends_with(moeglich)) << fehler;
  }
  Ch341aAngabe angabe;
  std::string fehler;
  ASSERT_TRUE(ch341a_angabe_lesen(":003-012", angabe, fehler));
  EXPECT_EQ(angabe.ort, std::make_pair(3, 12));
  EXPECT_EQ(angabe.khz, 100);
}

// A chip that does not acknowledge its address: the bus stops at once, in a packet of its own
// when the rest of the transaction had gone out already.
TEST_F(Ch341a, MissingAcknowledges) {
  auto b = bus();
  ASSERT_TRUE(b->probe().ok());
  ChipBus c(*b, k24C16, 0xA);
  chip.options().chip_present = false;
  usb->pakete.clear();
  Bytes seite(16, 0x11);
  EXPECT_EQ(c.write(0x20, seite).kind, BusResult::Kind::NoAckDevice);
  ASSERT_EQ(usb->pakete.size(), 2u);
  EXPECT_EQ(usb->pakete.back(), (Bytes{0xAA, 0x75, 0x00}));
  EXPECT_EQ(c.wait_ready(0).kind, BusResult::Kind::TimedOut);

  chip.options().chip_present = true;
  chip.options().no_data_ack = true;
  const BusResult r = c.write(0x20, seite);
  EXPECT_EQ(r.kind, BusResult::Kind::NoAckData);
  EXPECT_EQ(r.byte, 0);
  EXPECT_TRUE(usb->verstoesse.empty());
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
       "keine Berechtigung für den CH341A an USB 001-005 (udev-Regel 60-zub-ch341a.rules "
       "einrichten, siehe README)",
       {"open 001-005"}},
      {"claimed by another",
       "",
       [](FakeCh341a& u) { u.belegen_fehler = LIBUSB_ERROR_BUSY; },
       "der CH341A an USB 001-005 ist von einem anderen Programm belegt",
       {"open 001-005", "claim 0", "close 7"}},
      {"no USB",
       "",
       [](FakeCh341a& u) { u.liste_fehler = LIBUSB_ERROR_NO_MEM; },
       "USB nicht verfügbar: Insufficient memory",
       {}},
      {"clock not set",
       "",
       [](FakeCh341a& u) { u.kaputt = true; },
       "USB-Übertragung zum CH341A fehlgeschlagen: Input/Output Error",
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
    EXPECT_EQ(r.reason, "USB-Übertragung zum CH341A fehlgeschlagen: Input/Output Error");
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
