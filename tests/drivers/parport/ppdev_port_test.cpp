// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel port through ppdev against the fake kernel: which device each address reaches,
// every way opening, claiming or reading fails and the hint it leaves, the port at base 0 never
// opened, and the probe on a port that cannot be reached.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "bus/byte_walk.h"
#include "drivers/parport/ppdev_port.h"
#include "tests/bus/aufzeichnung.h"
#include "tests/drivers/parport/fake_ppdev.h"
#include "tests/support/temp_dir.h"

namespace zub::test {
namespace {

namespace fs = std::filesystem;

// An access opens and claims the device whose proc base-addr is the address or up to two below it;
// the fake's fds start at 10, so parport0 gets fd 10 and parport1 fd 11.
TEST(PpdevPort, EachAddressGoesToThePortWithItsBaseAddress) {
  FakeProc p;
  auto sys = std::make_shared<FakePpdev>();
  {
    auto port = PpdevPort::automatisch(p.proc, p.dev, sys);
    EXPECT_TRUE(sys->log.empty()) << "nothing is opened before the first access";
    port->write_register(888, 0);
    port->write_register(890, 1);
    // The fake's status register is 0x70 plus the fd: 0x70 + 10 = 0x7A.
    EXPECT_EQ(port->read_register(889), 0x7A);
    port->write_register(889, 5);  // the status register takes nothing
    // The log has no write for 889, and data and control read back 0 and 1 as written at 888 and
    // 890.
    EXPECT_EQ(port->read_register(888), 0);
    EXPECT_EQ(port->read_register(890), 1);
    // 633 is parport1's base 632 plus 1, its status register on fd 11: 0x7B.
    EXPECT_EQ(port->read_register(633), 0x7B);
    EXPECT_EQ(port->hinweis(), "");
    port->write_register(634, 0);
  }
  // Leaving the block destroyed the port, which released and closed each device in the order it
  // was opened.
  const fs::path d = p.dev;
  EXPECT_EQ(sys->log, (std::vector<std::string>{
                          "open " + (d / "parport0").string(),
                          "claim 10",
                          "write 10 D 0",
                          "write 10 C 1",
                          "read 10 S",
                          "read 10 D",
                          "read 10 C",
                          "open " + (d / "parport1").string(),
                          "claim 11",
                          "read 11 S",
                          "write 11 C 0",
                          "release 10",
                          "close 10",
                          "release 11",
                          "close 11",
                      }));
}

// 887 lies below parport0's block and 891 above it; none of the three addresses reaches a device.
// The hint names the last address and lists the ports found and the two whose base-addr could not
// be read: text in parport2, a directory in parport3.
TEST(PpdevPort, NoPortAtTheAddressGivesTheConstantAndSaysWhy) {
  FakeProc p;
  auto sys = std::make_shared<FakePpdev>();
  auto port = PpdevPort::automatisch(p.proc, p.dev, sys);
  EXPECT_EQ(port->read_register(891), Port::kKeinPort);
  EXPECT_EQ(port->read_register(887), Port::kKeinPort);
  port->write_register(956, 1);
  EXPECT_TRUE(sys->log.empty());
  EXPECT_EQ(port->hinweis(),
            "kein Parallelport an Adresse 956 (vorhanden: parport0 bei 888, parport1 bei 632); "
            "Basisadresse von parport2 unlesbar, Basisadresse von parport3 unlesbar");
}

// The probe writes base + 0 and + 2 and reads + 1, the error window writes + 0 and + 2 again:
// the hint names the block by its first register, the address the user chose.
TEST(PpdevPort, TheHintNamesTheBaseAddressOfTheProbe) {
  // Although 957 and 958 are touched after 956, the hint checked below still starts with 956.
  FakeProc p;
  auto sys = std::make_shared<FakePpdev>();
  auto port = PpdevPort::automatisch(p.proc, p.dev, sys);
  port->write_register(956, 0);
  port->write_register(958, 1);
  EXPECT_EQ(port->read_register(957), Port::kKeinPort);
  port->write_register(958, 0);
  EXPECT_EQ(port->read_register(957), Port::kKeinPort);
  port->write_register(956, 0);
  port->write_register(958, 1);
  EXPECT_TRUE(port->hinweis().starts_with("kein Parallelport an Adresse 956 ")) << port->hinweis();
  // Another block is named anew.
  port->write_register(700, 0);
  // 700 lies in no block touched before, so the hint starts over with it.
  EXPECT_TRUE(port->hinweis().starts_with("kein Parallelport an Adresse 700 ")) << port->hinweis();
}

// With no proc tree there is nothing to open; the hint adds that the tree's path is missing.
TEST(PpdevPort, WithoutTheProcTreeNoPortIsFound) {
  test::TempDir dir;
  auto sys = std::make_shared<FakePpdev>();
  auto port = PpdevPort::automatisch(dir / "fehlt", dir.path(), sys);
  EXPECT_EQ(port->read_register(889), Port::kKeinPort);
  EXPECT_TRUE(sys->log.empty());
  EXPECT_EQ(port->hinweis(),
            "kein Parallelport an Adresse 889; keine Parallelports: " + (dir / "fehlt").string() +
                " fehlt (Modul parport_pc nicht geladen?)");
}

// Three probe rounds leave one open per case, so a failed open or claim is not retried. A failed
// claim closes fd 10 at once without a release, and a failed open leaves nothing to close.
TEST(PpdevPort, OpenOrClaimFailureIsTriedOnceAndGivesTheConstant) {
  struct Fall {
    int oeffnen_errno;
    int belegen_errno;
    std::string hinweis;  // after the device path
    std::vector<std::string> log;
  };
  FakeProc p;
  const std::string geraet = (p.dev / "parport0").string();
  const std::vector<Fall> faelle = {
      {EACCES, 0, "keine Berechtigung für " + geraet + " (Gruppe lp)", {"open " + geraet}},
      {ENOENT, 0, geraet + " fehlt (Modul ppdev nicht geladen?)", {"open " + geraet}},
      {ENXIO, 0, geraet + ": kein Parallelport vorhanden", {"open " + geraet}},
      {0,
       ENOTTY,
       geraet + " ist kein Parallelport-Gerät",
       {"open " + geraet, "claim 10", "close 10"}},
      {0,
       EIO,
       geraet + " kann nicht belegt werden: Ein-/Ausgabefehler",
       {"open " + geraet, "claim 10", "close 10"}},
  };
  // Each case gets its own fake, so its log starts empty and its first fd is 10 again.
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.hinweis);
    auto sys = std::make_shared<FakePpdev>();
    if (f.oeffnen_errno) sys->oeffnen_fehler[geraet] = f.oeffnen_errno;
    sys->belegen_fehler = f.belegen_errno;
    {
      auto port = PpdevPort::automatisch(p.proc, p.dev, sys);
      for (int i = 0; i < 3; ++i) {
        port->write_register(888, 0);
        port->write_register(890, 1);
        EXPECT_EQ(port->read_register(889), Port::kKeinPort);
      }
      EXPECT_EQ(port->hinweis(), f.hinweis);
    }
    EXPECT_EQ(sys->log, f.log);
  }
}

// A failed read leaves the device open: once the fake answers again, the same read gives 0x7A, fd
// 10's status, not the 0x7B of fd 11 that a reopen would give, and the hint is cleared.
TEST(PpdevPort, FailedReadGivesTheConstantUntilTheDeviceAnswersAgain) {
  FakeProc p;
  auto sys = std::make_shared<FakePpdev>();
  auto port = PpdevPort::automatisch(p.proc, p.dev, sys);
  sys->lesen_fehler = EIO;
  EXPECT_EQ(port->read_register(889), Port::kKeinPort);
  EXPECT_EQ(port->hinweis(),
            (p.dev / "parport0").string() + ": Lesen fehlgeschlagen: Ein-/Ausgabefehler");
  sys->lesen_fehler = 0;
  EXPECT_EQ(port->read_register(889), 0x7A);
  EXPECT_EQ(port->hinweis(), "");
}

// A named device answers only its base and the two registers above it, here 632 to 634 as data,
// status and control; 888 and 635 reach nothing and add no log line.
TEST(PpdevPort, NamedDeviceTakesItsRegistersFromTheGivenBase) {
  auto sys = std::make_shared<FakePpdev>();
  {
    auto port = PpdevPort::geraet("/dev/parport3", 632, sys);
    port->write_register(632, 1);
    EXPECT_EQ(port->read_register(633), 0x7A);
    port->write_register(634, 0);
    EXPECT_EQ(port->read_register(888), Port::kKeinPort);
    port->write_register(635, 1);
    EXPECT_EQ(port->hinweis(), "Adresse 635 gehört nicht zu /dev/parport3 (Register 632 bis 634)");
  }
  EXPECT_EQ(sys->log,
            (std::vector<std::string>{"open /dev/parport3", "claim 10", "write 10 D 1", "read 10 S",
                                      "write 10 C 0", "release 10", "close 10"}));
}

// Without a fake, real system calls run: the empty dev directory has no parport0, so opening fails
// with the missing-device hint.
TEST(PpdevPort, RealSystemCallsOnAMissingDeviceAndOnAFileThatIsNoPort) {
  FakeProc p;
  auto port = PpdevPort::automatisch(p.proc, p.dev);
  EXPECT_EQ(port->read_register(889), Port::kKeinPort);
  EXPECT_EQ(port->hinweis(), (p.dev / "parport0").string() + " fehlt (Modul ppdev nicht geladen?)");
  // A plain file opens, but the kernel refuses the claim of a port on it.
  test::schreiben(p.dev / "parport1", "");
  // The hint matches the fake's ENOTTY case above.
  EXPECT_EQ(port->read_register(633), Port::kKeinPort);
  EXPECT_EQ(port->hinweis(), (p.dev / "parport1").string() + " ist kein Parallelport-Gerät");
}

// parport0's base-addr is rewritten to 0; its would-be registers 0, 1 and 2 give the constant and
// no access opens the device.
TEST(PortGuard, AParportAtBaseZeroIsNeverOpened) {
  FakeProc p;
  p.port("parport0", "0\n");
  auto sys = std::make_shared<FakePpdev>();
  auto port = PpdevPort::automatisch(p.proc, p.dev, sys);
  for (int32_t a : {0, 1, 2}) {
    EXPECT_EQ(port->read_register(a), Port::kKeinPort);
    port->write_register(a, 0);
  }
  EXPECT_TRUE(sys->log.empty());
}

using Fenster = FehlerFlags;

// The real calls find no device node, so both SDA readings of the probe equal the constant and the
// error window is set.
TEST(PortOeffnen, ProbeWithoutAReachablePortFindsNoAdapter) {
  FakeProc p;  // parport0 at 888, but no device node
  auto port = PpdevPort::automatisch(p.proc, p.dev);
  ParallelPortState zustand;
  VirtualClock clock;
  Fenster fenster;
  FensterWalk programmer(zustand, *port, clock, fenster);
  programmer.Programmer_Pruefen();
  EXPECT_TRUE(fenster.fehler_fenster);
  EXPECT_EQ(zustand.SDA_Status_High, Port::kKeinPort);
  EXPECT_EQ(zustand.SDA_Status_Low, Port::kKeinPort);
}

// With Port_Adresse 0 and parport0 at base 0, the probe sets the error window without a single
// ppdev call.
TEST(PortOeffnen, ProbeAtAddressZeroFindsNoAdapterWithoutTouchingThePort) {
  auto sys = std::make_shared<FakePpdev>();
  FakeProc p;
  p.port("parport0", "0\n");
  auto port = PpdevPort::automatisch(p.proc, p.dev, sys);
  ParallelPortState zustand;
  zustand.Port_Adresse = 0;
  VirtualClock clock;
  Fenster fenster;
  FensterWalk programmer(zustand, *port, clock, fenster);
  programmer.Programmer_Pruefen();
  EXPECT_TRUE(fenster.fehler_fenster);
  EXPECT_TRUE(sys->log.empty());
}

}  // namespace
}  // namespace zub::test
