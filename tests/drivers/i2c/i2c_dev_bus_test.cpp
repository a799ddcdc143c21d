// SPDX-License-Identifier: GPL-3.0-or-later
// The bus over i2c-dev against the fake kernel: the i2c_msg arrays of a page write and a read,
// the acknowledge poll, the adapter's limits, and every way the probe or a transfer fails.
#include <gtest/gtest.h>

#include <numeric>

#include "bus/chip_bus.h"
#include "operations/operations.h"
#include "tests/drivers/i2c/fake_i2c_dev.h"
#include "tests/support/sprache.h"
#include "tests/support/temp_dir.h"

namespace zub::test {
namespace {

const IcTyp& k24C16 = *ic_typ_suchen("24C16");

class I2cDev : public ::testing::Test {
 protected:
  I2cDev()
      : chip(std::vector<uint8_t>(2048, 0xFF)), kernel(std::make_shared<FakeI2cDev>(chip, clock)) {}

  I2cDevBus bus(const std::string& geraet = "/dev/i2c-1") {
    return I2cDevBus(geraet, clock, kernel, sys.path());
  }

  VirtualClock clock;
  SimulatedChip chip;
  std::shared_ptr<FakeI2cDev> kernel;
  TempDir sys;
};

TEST_F(I2cDev, PageWriteIsOneMessageAndAReadJoinsTheWordAddressWithARepeatedStart) {
  I2cDevBus b = bus();
  ASSERT_TRUE(b.probe().ok());
  ChipBus c(b, k24C16, 0xA);
  const std::vector<uint8_t> daten{0x41, 0x42, 0x43};
  ASSERT_TRUE(c.write(0x123, daten).ok());
  ASSERT_EQ(kernel->transfers.size(), 1u);
  EXPECT_EQ(kernel->transfers[0], (std::vector<Msg>{{0x51, 0, 4, {0x23, 0x41, 0x42, 0x43}}}));

  ASSERT_TRUE(c.wait_ready(0x123).ok());
  kernel->transfers.clear();
  std::vector<uint8_t> gelesen(4);
  ASSERT_TRUE(c.read(0x122, gelesen).ok());
  EXPECT_EQ(gelesen, (std::vector<uint8_t>{0xFF, 0x41, 0x42, 0x43}));
  ASSERT_EQ(kernel->transfers.size(), 1u);
  EXPECT_EQ(
      kernel->transfers[0],
      (std::vector<Msg>{{0x51, 0, 1, {0x22}}, {0x51, I2C_M_RD, 4, {0xFF, 0x41, 0x42, 0x43}}}));
  EXPECT_EQ(kernel->log, (std::vector<std::string>{"open /dev/i2c-1", "funcs 3"}));
  EXPECT_TRUE(chip.take_violations().empty());
}

// The poll after a write: the device address alone where the adapter has the quick command, one
// byte read where it has not; both until the chip is back from its write cycle, 5 ms later, a
// poll a millisecond (each I2C_RDWR on a USB adapter is several USB round trips).
TEST_F(I2cDev, AcknowledgePollEndsWithTheWriteCycle) {
  for (const bool quick : {true, false}) {
    kernel->funcs = I2C_FUNC_I2C | (quick ? I2C_FUNC_SMBUS_QUICK : 0);
    kernel->transfers.clear();
    I2cDevBus b = bus();
    ASSERT_TRUE(b.probe().ok());
    EXPECT_EQ(b.zero_length_writes(), quick);
    ChipBus c(b, k24C16, 0xA);
    const std::vector<uint8_t> daten{1};
    ASSERT_TRUE(c.write(0x10, daten).ok());
    const Clock::duration geschrieben = clock.now();
    ASSERT_TRUE(c.wait_ready(0x10).ok());
    EXPECT_GE(clock.now() - geschrieben, std::chrono::milliseconds(5));
    EXPECT_LT(clock.now() - geschrieben, std::chrono::milliseconds(6) + 4 * byte_zeit(100));
    const Msg poll = kernel->transfers.back().front();
    EXPECT_EQ(poll.addr, 0x50);
    EXPECT_EQ(poll.flags, quick ? 0 : I2C_M_RD);
    EXPECT_EQ(poll.len, quick ? 0 : 1);
    // The write, a poll at once and five more spaced a millisecond.
    EXPECT_EQ(kernel->transfers.size(), 7u);
  }
  EXPECT_TRUE(chip.take_violations().empty());
}

// A page written and waited out: the first poll a millisecond after the write (no chip is back
// sooner), then one a millisecond; a chip that stays busy is given up after 25 ms.
TEST_F(I2cDev, WriteWaitedPollsAfterAShortWait) {
  kernel->funcs = I2C_FUNC_I2C | I2C_FUNC_SMBUS_QUICK;
  I2cDevBus b = bus();
  ASSERT_TRUE(b.probe().ok());
  ChipBus c(b, k24C16, 0xA);
  const std::vector<uint8_t> daten{1, 2, 3};
  const Clock::duration t0 = clock.now();
  ASSERT_TRUE(c.write_waited(0x10, daten).ok());
  // The write (five bytes), then polls at 1, 2, 3, 4 and 5 ms (each takes a byte's time).
  EXPECT_EQ(kernel->transfers.size(), 6u);
  EXPECT_LT(clock.now() - t0, std::chrono::milliseconds(6) + 5 * byte_zeit(100));

  chip.options().write_cycle = std::chrono::seconds(1);
  kernel->transfers.clear();
  const Clock::duration t1 = clock.now();
  EXPECT_EQ(c.write_waited(0x20, daten).kind, BusResult::Kind::TimedOut);
  EXPECT_GE(clock.now() - t1, std::chrono::milliseconds(25));
  EXPECT_LT(clock.now() - t1, std::chrono::milliseconds(26));
  EXPECT_LE(kernel->transfers.size(), 1u + 25u);
}

// The kernel sets the clock of an I2C bus; --speed is refused with that reason.
TEST_F(I2cDev, SpeedIsTheKernels) {
  I2cDevBus b = bus();
  for (const int khz : {100, 400}) {
    std::string fehler;
    EXPECT_FALSE(b.set_speed(khz, fehler));
    EXPECT_EQ(fehler, "--speed " + std::to_string(khz) +
                          ": den Takt von /dev/i2c-1 setzt der Kernel (Gerätebaum oder Parameter "
                          "des Adaptertreibers), nicht ZUB");
  }
}

// The quick command offered, and a message of no bytes refused all the same: the poll turns to
// reading a byte at the first refusal.
TEST_F(I2cDev, ZeroLengthRefusedDespiteTheQuickCommand) {
  kernel->keine_leeren = true;
  I2cDevBus b = bus();
  ASSERT_TRUE(b.probe().ok());
  EXPECT_TRUE(b.zero_length_writes());
  ChipBus c(b, k24C16, 0xA);
  EXPECT_TRUE(c.present(0).ok());
  EXPECT_FALSE(b.zero_length_writes());
  EXPECT_EQ(kernel->transfers,
            (std::vector<std::vector<Msg>>{{{0x50, 0, 0, {}}}, {{0x50, I2C_M_RD, 1, {0xFF}}}}));
  EXPECT_TRUE(c.present(0).ok());
  EXPECT_EQ(kernel->transfers.size(), 3u);
}

// ENXIO and EREMOTEIO mean that nobody acknowledged; the kernel does not say where.
TEST_F(I2cDev, MissingAcknowledgeInEachSpelling) {
  chip.options().chip_present = false;
  for (const int e : {ENXIO, EREMOTEIO}) {
    kernel->nack_errno = e;
    I2cDevBus b = bus();
    ASSERT_TRUE(b.probe().ok());
    ChipBus c(b, k24C16, 0xA);
    std::vector<uint8_t> gelesen(8);
    EXPECT_EQ(c.read(0, gelesen).kind, BusResult::Kind::NoAckDevice) << e;
    EXPECT_EQ(c.wait_ready(0).kind, BusResult::Kind::TimedOut) << e;
  }
}

TEST_F(I2cDev, OtherErrorsOfATransferAreAdapterFailures) {
  kernel->transfer_fehler = ETIMEDOUT;
  I2cDevBus b = bus();
  ASSERT_TRUE(b.probe().ok());
  ChipBus c(b, k24C16, 0xA);
  std::vector<uint8_t> gelesen(8);
  const BusResult r = c.read(0, gelesen);
  EXPECT_EQ(r.kind, BusResult::Kind::Failed);
  EXPECT_EQ(r.reason, "/dev/i2c-1: Übertragung fehlgeschlagen: Zeitüberschreitung");
}

// EIO is the driver's own failure, not a missing chip: outside a poll a transfer gives up at once.
// The poll after a write waits it out, as a busy chip, and only when its time is up says the
// adapter's reason; a burn that meets it says where and why, while the chip is there all along.
TEST_F(I2cDev, EioIsAnAdapterFaultNotAMissingAcknowledge) {
  kernel->transfer_fehler = EIO;
  I2cDevBus b = bus();
  ASSERT_TRUE(b.probe().ok());
  ChipBus c(b, k24C16, 0xA);
  std::vector<uint8_t> gelesen(8);
  const BusResult lesen = c.read(0, gelesen);
  EXPECT_EQ(lesen.kind, BusResult::Kind::Failed);
  EXPECT_EQ(lesen.reason, "/dev/i2c-1: Übertragung fehlgeschlagen: Ein-/Ausgabefehler");
  EXPECT_EQ(kernel->transfers.size(), 1u);

  const auto start = clock.now();
  const BusResult poll = c.wait_ready(0);
  EXPECT_EQ(poll.kind, BusResult::Kind::Failed);
  EXPECT_EQ(poll.reason, "/dev/i2c-1: Übertragung fehlgeschlagen: Ein-/Ausgabefehler");
  EXPECT_GE(clock.now() - start, std::chrono::milliseconds(25));
  EXPECT_LT(clock.now() - start, std::chrono::milliseconds(26));

  // The first page goes out; its acknowledge poll meets the failure until its time is up.
  kernel->transfers.clear();
  kernel->fehler_ab = 1;
  std::vector<uint8_t> bild(2048);
  std::iota(bild.begin(), bild.end(), uint8_t{0});
  StillerHost host;
  const OperationResult r = fast_burn(c, host, bild);
  EXPECT_EQ(r.kind, OperationResult::Kind::AdapterFault);
  EXPECT_EQ(r.address, 0u);
  EXPECT_EQ(r.reason, "/dev/i2c-1: Übertragung fehlgeschlagen: Ein-/Ausgabefehler");
  EXPECT_GT(kernel->transfers.size(), 2u);
  for (std::size_t k = 1; k < kernel->transfers.size(); ++k)
    EXPECT_EQ(kernel->transfers[k], (std::vector<Msg>{{0x50, 0, 0, {}}})) << k;
  EXPECT_EQ(chip.image()[0], 0);
  EXPECT_EQ(chip.image()[15], 15);
}

// A chip in its write cycle, as drivers other than ENXIO's report it: hid-cp2112 says ETIMEDOUT,
// hid-ft260 and i2c-algo-bit EIO. The poll waits the cycle out and the burn goes on page by page;
// a chip that stays busy ends with the adapter's reason once the poll's time is up.
TEST_F(I2cDev, ThePollTakesOtherCodesForABusyChip) {
  struct Fall {
    int fehlernummer;
    const char* grund;
  };
  for (const Fall f : {Fall{ETIMEDOUT, "Zeitüberschreitung"}, Fall{EIO, "Ein-/Ausgabefehler"}}) {
    SCOPED_TRACE(f.grund);
    SimulatedChip leer(std::vector<uint8_t>(2048, 0xFF));
    kernel = std::make_shared<FakeI2cDev>(leer, clock);
    kernel->nack_errno = f.fehlernummer;
    I2cDevBus b = bus();
    ASSERT_TRUE(b.probe().ok());
    ChipBus c(b, k24C16, 0xA);
    std::vector<uint8_t> bild(2048);
    std::iota(bild.begin(), bild.end(), uint8_t{3});
    StillerHost host;
    const OperationResult r = fast_burn(c, host, bild);
    EXPECT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(leer.image(), bild);
    // Every page's write was followed by polls the chip refused, one by one.
    EXPECT_GT(kernel->transfers.size(), 2u * 128u);
    EXPECT_TRUE(leer.take_violations().empty());

    leer.options().write_cycle = std::chrono::seconds(1);
    const std::vector<uint8_t> daten{1, 2};
    const Clock::duration t0 = clock.now();
    const BusResult busy = c.write_waited(0x20, daten);
    EXPECT_EQ(busy.kind, BusResult::Kind::Failed);
    EXPECT_EQ(busy.reason, std::string("/dev/i2c-1: Übertragung fehlgeschlagen: ") + f.grund);
    EXPECT_GE(clock.now() - t0, std::chrono::milliseconds(25));
    EXPECT_LT(clock.now() - t0, std::chrono::milliseconds(26));
  }
}

// A driver that takes no write and read joined by a repeated start: the read is halved down to
// one byte, then goes as the word address alone and a current-address read, at its full length
// again, and so for as long as the bus is open. The user hears of it once.
TEST_F(I2cDev, AnAdapterWithoutRepeatedStartReadsApart) {
  for (const int antwort : {EOPNOTSUPP, EINVAL}) {
    SCOPED_TRACE(antwort);
    std::vector<uint8_t> inhalt(2048);
    std::iota(inhalt.begin(), inhalt.end(), uint8_t{5});
    SimulatedChip gefuellt(inhalt);
    kernel = std::make_shared<FakeI2cDev>(gefuellt, clock);
    kernel->kombiniert_errno = antwort;
    I2cDevBus b = bus();
    ASSERT_TRUE(b.probe().ok());
    ChipBus c(b, k24C16, 0xA);
    std::vector<uint8_t> gelesen(256);
    ASSERT_TRUE(c.read(0x100, gelesen).ok());
    EXPECT_TRUE(std::equal(gelesen.begin(), gelesen.end(), inhalt.begin() + 0x100));
    std::vector<std::vector<Msg>> erwartet;
    for (uint16_t n = 256; n >= 1; n /= 2)
      erwartet.push_back({{0x51, 0, 1, {0x00}}, {0x51, I2C_M_RD, n, {}}});
    erwartet.push_back({{0x51, 0, 1, {0x00}}});
    erwartet.push_back({{0x51, I2C_M_RD, 1, {inhalt[0x100]}}});
    erwartet.push_back({{0x51, 0, 1, {0x01}}});
    erwartet.push_back({{0x51, I2C_M_RD, 255,
                         std::vector<uint8_t>(inhalt.begin() + 0x101, inhalt.begin() + 0x200)}});
    EXPECT_EQ(kernel->transfers, erwartet);
    EXPECT_EQ(b.notiz_abholen(),
              "/dev/i2c-1: der Adapter nimmt kein Schreiben und Lesen in einem Zug an; die "
              "Wortadresse geht allein voraus, das Lesen folgt getrennt");
    EXPECT_EQ(b.notiz_abholen(), "");

    // Learnt: the next read goes apart at once.
    kernel->transfers.clear();
    std::vector<uint8_t> zwei(2);
    ASSERT_TRUE(c.read(0x7FE, zwei).ok());
    EXPECT_EQ(kernel->transfers,
              (std::vector<std::vector<Msg>>{
                  {{0x57, 0, 1, {0xFE}}}, {{0x57, I2C_M_RD, 2, {inhalt[0x7FE], inhalt[0x7FF]}}}}));
    EXPECT_EQ(b.notiz_abholen(), "");
    EXPECT_TRUE(gefuellt.take_violations().empty());
  }
}

TEST_F(I2cDev, ProbeFailsWithTheReason) {
  struct Fall {
    const char* name;
    std::function<void(FakeI2cDev&)> einrichten;
    std::string grund;
    std::vector<std::string> log;
  };
  const std::vector<Fall> faelle = {
      {"missing device",
       [](FakeI2cDev& k) { k.oeffnen_fehler["/dev/i2c-1"] = ENOENT; },
       "/dev/i2c-1 fehlt (Adapter nicht angesteckt oder Modul i2c-dev nicht geladen?)",
       {"open /dev/i2c-1"}},
      {"no permission",
       [](FakeI2cDev& k) { k.oeffnen_fehler["/dev/i2c-1"] = EACCES; },
       "keine Berechtigung für /dev/i2c-1 (Gruppe i2c)",
       {"open /dev/i2c-1"}},
      {"other open error",
       [](FakeI2cDev& k) { k.oeffnen_fehler["/dev/i2c-1"] = EBUSY; },
       "/dev/i2c-1 kann nicht geöffnet werden: Gerät oder Datei belegt",
       {"open /dev/i2c-1"}},
      {"not an i2c device",
       [](FakeI2cDev& k) { k.funcs_fehler = ENOTTY; },
       "/dev/i2c-1 ist kein I²C-Gerät",
       {"open /dev/i2c-1", "funcs 3", "close 3"}},
      {"SMBus only",
       [](FakeI2cDev& k) { k.funcs = I2C_FUNC_SMBUS_EMUL; },
       "/dev/i2c-1: der Adapter kann keine I²C-Transfers, nur SMBus-Befehle",
       {"open /dev/i2c-1", "funcs 3", "close 3"}},
  };
  for (const Fall& f : faelle) {
    kernel = std::make_shared<FakeI2cDev>(chip, clock);
    f.einrichten(*kernel);
    I2cDevBus b = bus();
    const BusResult r = b.probe();
    EXPECT_EQ(r.kind, BusResult::Kind::NoAdapter) << f.name;
    EXPECT_EQ(r.reason, f.grund) << f.name;
    EXPECT_EQ(kernel->log, f.log) << f.name;
    // A transfer without a probe probes first, and fails alike.
    std::array<uint8_t, 1> byte{};
    const std::array<I2cMessage, 1> msg{{{0x50, true, byte}}};
    EXPECT_EQ(b.transfer(msg).reason, f.grund) << f.name;
  }
}

TEST_F(I2cDev, ProbeFailsWithTheReasonInEnglish) {
  test::EnglishTexts en;
  const std::pair<int, const char*> faelle[] = {
      {EACCES, "no permission for /dev/i2c-1 (group i2c)"},
      {ENOENT, "/dev/i2c-1 is missing (adapter not plugged in or module i2c-dev not loaded?)"},
      {EBUSY, "/dev/i2c-1 cannot be opened: device or file busy"},
  };
  for (const auto& [fehler, grund] : faelle) {
    kernel = std::make_shared<FakeI2cDev>(chip, clock);
    kernel->oeffnen_fehler["/dev/i2c-1"] = fehler;
    I2cDevBus b = bus();
    EXPECT_EQ(b.probe().reason, grund);
  }
  kernel = std::make_shared<FakeI2cDev>(chip, clock);
  I2cDevBus b = bus();
  std::string fehler;
  EXPECT_FALSE(b.set_speed(400, fehler));
  EXPECT_EQ(fehler,
            "--speed 400: the clock of /dev/i2c-1 is set by the kernel (device tree or a parameter "
            "of the adapter's driver), not by ZUB");
}

TEST_F(I2cDev, TheDeviceIsClosedAtTheEnd) {
  {
    I2cDevBus b = bus();
    ASSERT_TRUE(b.probe().ok());
    ASSERT_TRUE(b.probe().ok());
  }
  EXPECT_EQ(kernel->log, (std::vector<std::string>{"open /dev/i2c-1", "funcs 3", "close 3"}));
}

// The CP2112 takes 61 bytes in a write message: a chip with 128-byte pages is written in pieces
// of 60 data bytes after the word address, and holds every byte.
TEST_F(I2cDev, AdapterLimitsFromItsName) {
  EXPECT_EQ(i2c_grenzen("CP2112 SMBus Bridge on hidraw0").write, 61u);
  EXPECT_EQ(i2c_grenzen("CP2112 SMBus Bridge on hidraw0").read, 512u);
  EXPECT_EQ(i2c_grenzen("i2c-tiny-usb at bus 001 device 004").write, 8192u);
  EXPECT_EQ(i2c_grenzen("bcm2835 (i2c@7e804000)").read, 8192u);

  std::filesystem::create_directories(sys / "i2c-4");
  schreiben(sys / "i2c-4" / "name", "CP2112 SMBus Bridge on hidraw0\n");
  chip.options().page_size = 128;
  I2cDevBus b = bus("/dev/i2c-4");
  ASSERT_TRUE(b.probe().ok());
  EXPECT_EQ(b.max_write(), 61u);
  ChipBus c(b, k24C16, 0xA, 128);
  std::vector<uint8_t> bild(2048);
  std::iota(bild.begin(), bild.end(), uint8_t{7});
  StillerHost host;
  EXPECT_TRUE(fast_burn(c, host, bild).ok());
  EXPECT_EQ(chip.image(), bild);
  std::size_t laengste = 0;
  for (const auto& t : kernel->transfers)
    for (const Msg& m : t)
      if (!(m.flags & I2C_M_RD)) laengste = std::max<std::size_t>(laengste, m.len);
  EXPECT_EQ(laengste, 61u);
  EXPECT_TRUE(chip.take_violations().empty());
}

}  // namespace
}  // namespace zub::test
