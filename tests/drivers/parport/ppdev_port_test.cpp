// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bus/byte_walk.h"
#include "drivers/driver.h"
#include "drivers/io/direct_io_port.h"
#include "drivers/parport/ppdev_port.h"
#include "drivers/sim/sim_adapter.h"
#include "tests/bus/aufzeichnung.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

const char* name(PortRegister r) {
  return r == PortRegister::Daten ? "D" : r == PortRegister::Status ? "S" : "C";
}

// Every ppdev call as one line of text; devices answer as configured.
class FakePpdev final : public PpdevSystem {
 public:
  std::vector<std::string> log;
  std::map<std::string, int> oeffnen_fehler;  // path -> errno
  int belegen_fehler = 0;
  int lesen_fehler = 0;
  std::map<int, std::map<int, uint8_t>> register_;  // fd -> register -> value

  int oeffnen(const fs::path& geraet) override {
    log.push_back("open " + geraet.string());
    if (auto it = oeffnen_fehler.find(geraet.string()); it != oeffnen_fehler.end()) {
      return -it->second;
    }
    const int fd = naechster_fd_++;
    register_[fd] = {{0, 0x00}, {1, static_cast<uint8_t>(0x70 + fd)}, {2, 0x0C}};
    return fd;
  }
  int belegen(int fd) override {
    log.push_back("claim " + std::to_string(fd));
    return -belegen_fehler;
  }
  void freigeben(int fd) override { log.push_back("release " + std::to_string(fd)); }
  void schliessen(int fd) override { log.push_back("close " + std::to_string(fd)); }
  int lesen(int fd, PortRegister r, uint8_t& wert) override {
    log.push_back("read " + std::to_string(fd) + " " + name(r));
    if (lesen_fehler) return -lesen_fehler;
    wert = register_[fd][static_cast<int>(r)];
    return 0;
  }
  int schreiben(int fd, PortRegister r, uint8_t wert) override {
    log.push_back("write " + std::to_string(fd) + " " + name(r) + " " + std::to_string(wert));
    register_[fd][static_cast<int>(r)] = wert;
    return 0;
  }

 private:
  int naechster_fd_ = 10;
};

// A /proc/sys/dev/parport tree as the kernel shows it with two ports, a "default" entry and
// one port whose base-addr cannot be read.
struct FakeProc {
  test::TempDir dir;
  fs::path proc = dir / "parport";
  fs::path dev = dir / "dev";
  FakeProc() {
    fs::create_directories(proc / "default");
    test::schreiben(proc / "default" / "timeslice", "200\n");
    port("parport0", "888\t1912\n");
    port("parport1", "632\t1656\n");
    port("parport2", "irgendwas\n");
    fs::create_directories(proc / "parport3" / "base-addr");  // a directory: unreadable
    fs::create_directories(dev);
  }
  void port(const std::string& name, const std::string& basis) {
    fs::create_directories(proc / name);
    test::schreiben(proc / name / "base-addr", basis);
  }
};

TEST(PpdevPort, EachAddressGoesToThePortWithItsBaseAddress) {
  FakeProc p;
  auto sys = std::make_shared<FakePpdev>();
  {
    auto port = PpdevPort::automatisch(p.proc, p.dev, sys);
    EXPECT_TRUE(sys->log.empty()) << "nothing is opened before the first access";
    port->write_register(888, 0);
    port->write_register(890, 1);
    EXPECT_EQ(port->read_register(889), 0x7A);
    port->write_register(889, 5);  // the status register takes nothing
    EXPECT_EQ(port->read_register(888), 0);
    EXPECT_EQ(port->read_register(890), 1);
    EXPECT_EQ(port->read_register(633), 0x7B);
    EXPECT_EQ(port->hinweis(), "");
    port->write_register(634, 0);
  }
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
  EXPECT_TRUE(port->hinweis().starts_with("kein Parallelport an Adresse 700 ")) << port->hinweis();
}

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

TEST(PpdevPort, RealSystemCallsOnAMissingDeviceAndOnAFileThatIsNoPort) {
  FakeProc p;
  auto port = PpdevPort::automatisch(p.proc, p.dev);
  EXPECT_EQ(port->read_register(889), Port::kKeinPort);
  EXPECT_EQ(port->hinweis(), (p.dev / "parport0").string() + " fehlt (Modul ppdev nicht geladen?)");
  // A plain file opens, but the kernel refuses the claim of a port on it.
  test::schreiben(p.dev / "parport1", "");
  EXPECT_EQ(port->read_register(633), Port::kKeinPort);
  EXPECT_EQ(port->hinweis(), (p.dev / "parport1").string() + " ist kein Parallelport-Gerät");
}

// Records what reaches a backend.
class RecordingPort final : public Port {
 public:
  std::vector<int32_t> zugriffe;

 protected:
  uint8_t lesen(int32_t adresse) override {
    zugriffe.push_back(adresse);
    return 0x12;
  }
  void schreiben(int32_t adresse, uint8_t) override { zugriffe.push_back(adresse); }
};

TEST(PortGuard, AddressesBelowThreeNeverReachTheBackend) {
  RecordingPort port;
  for (int32_t a : {-888, -1, 0, 1, 2}) {
    EXPECT_EQ(port.read_register(a), Port::kKeinPort);
    port.write_register(a, 1);
  }
  EXPECT_TRUE(port.zugriffe.empty());
  EXPECT_EQ(port.read_register(3), 0x12);
  port.write_register(3, 1);
  EXPECT_EQ(port.zugriffe, (std::vector<int32_t>{3, 3}));
}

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

// Every direct I/O call as one line of text.
class FakeIo final : public IoSystem {
 public:
  std::vector<std::string> log;
  int ioperm_fehler = 0;
  int iopl_fehler = 0;

  int ioperm(uint32_t from, uint32_t num) override {
    log.push_back("ioperm " + std::to_string(from) + " " + std::to_string(num));
    return -ioperm_fehler;
  }
  int iopl() override {
    log.push_back("iopl");
    return -iopl_fehler;
  }
  uint8_t inb(uint16_t adresse) override {
    log.push_back("inb " + std::to_string(adresse));
    return static_cast<uint8_t>(adresse);
  }
  void outb(uint16_t adresse, uint8_t wert) override {
    log.push_back("outb " + std::to_string(adresse) + " " + std::to_string(wert));
  }
};

TEST(DirectIoPort, AsksForEachAddressOnceThenUsesInAndOut) {
  auto sys = std::make_shared<FakeIo>();
  DirectIoPort port(sys);
  port.write_register(888, 0);
  port.write_register(890, 1);
  EXPECT_EQ(port.read_register(889), 889 & 0xFF);
  port.write_register(890, 0);
  EXPECT_EQ(port.read_register(889), 889 & 0xFF);
  EXPECT_EQ(port.read_register(0xE801), 0x01);  // a PCI card: beyond ioperm's reach
  port.write_register(0xE802, 1);
  EXPECT_EQ(port.read_register(1), Port::kKeinPort);
  EXPECT_EQ(port.hinweis(), "");
  EXPECT_EQ(sys->log,
            (std::vector<std::string>{"ioperm 888 1", "outb 888 0", "ioperm 890 1", "outb 890 1",
                                      "ioperm 889 1", "inb 889", "outb 890 0", "inb 889", "iopl",
                                      "inb 59393", "outb 59394 1"}));
}

TEST(DirectIoPort, RefusedAccessGivesTheConstantAndSaysWhy) {
  auto sys = std::make_shared<FakeIo>();
  sys->ioperm_fehler = EPERM;
  sys->iopl_fehler = EPERM;
  DirectIoPort port(sys);
  for (int i = 0; i < 2; ++i) {
    port.write_register(888, 0);
    EXPECT_EQ(port.read_register(889), Port::kKeinPort);
  }
  EXPECT_EQ(port.hinweis(),
            "keine Berechtigung für direkte Portzugriffe an Adresse 889 (nur root oder "
            "CAP_SYS_RAWIO)");
  EXPECT_EQ(port.read_register(0xE801), Port::kKeinPort);
  EXPECT_EQ(port.read_register(0x10000), Port::kKeinPort);
  EXPECT_EQ(port.hinweis(), "Adresse 65536 liegt außerhalb des E/A-Adressraums");
  EXPECT_EQ(sys->log, (std::vector<std::string>{"ioperm 888 1", "ioperm 889 1", "iopl"}));
}

TEST(PortOeffnen, MalformedPortTextsAreRefusedWithAMessage) {
  const std::string erlaubt =
      "(möglich: parport:/dev/parportN, io, i2c:/dev/i2c-N, ch341a, ch341a:BUS-GERÄT, "
      "ch341a:speed=KHZ, sim, sim:DATEI, sim:DATEI,OPTION...)";
  const std::string optionen =
      "(möglich: type=TYP, wp, page=N, twr=MS, cs=N, nochip, noadapter, dead=N, socket)";
  const std::string pfad =
      "--port parport: braucht den Pfad des Geräts, etwa parport:/dev/parport0";
  const std::vector<std::pair<std::string, std::string>> faelle = {
      {"", "--port: unbekannte Angabe \"\" " + erlaubt},
      {"IO", "--port: unbekannte Angabe \"IO\" " + erlaubt},
      {"ioo", "--port: unbekannte Angabe \"ioo\" " + erlaubt},
      {"sim:", "--port: unbekannte Angabe \"sim:\" " + erlaubt},
      {"simulation", "--port: unbekannte Angabe \"simulation\" " + erlaubt},
      {"/dev/parport0", "--port: unbekannte Angabe \"/dev/parport0\" " + erlaubt},
      {"parport:", pfad},
      {"parport:parport0", pfad},
      {"sim:chip.bin,schnell", "sim: unbekannte Option \"schnell\" " + optionen},
      {"sim,wp,", "sim: unbekannte Option \"\" " + optionen},
      {"sim,wp=1", "sim: unbekannte Option \"wp=1\" " + optionen},
      {"sim,page=3", "sim: page= braucht eine Zweierpotenz von 1 bis 256, nicht \"3\""},
      {"sim,page=512", "sim: page= braucht eine Zweierpotenz von 1 bis 256, nicht \"512\""},
      {"sim,twr=-1", "sim: twr= braucht Millisekunden von 0 bis 1000, nicht \"-1\""},
      {"sim,dead=x", "sim: dead= braucht eine Anzahl Bytes, nicht \"x\""},
      {"sim,cs=8", "sim: cs= braucht die Pegel von A2 A1 A0 als Zahl von 0 bis 7, nicht \"8\""},
      {"sim,type=24C03", "sim: type= braucht einen Chiptyp (24C01 bis 24M02), nicht \"24C03\""},
      {"sim,type", "sim: unbekannte Option \"type\" " + optionen},
  };
  test::TempDir dir;
  ZUB_Modul modul;
  ParallelPortState zustand;
  VirtualClock clock;
  for (const auto& [angabe, meldung] : faelle) {
    SCOPED_TRACE(angabe);
    std::string fehler;
    EXPECT_EQ(port_oeffnen(PortSpec::parse(angabe), modul, clock, dir.path(), fehler), nullptr);
    EXPECT_EQ(fehler, meldung);
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(PortOeffnen, ChoosesTheBackend) {
  test::TempDir dir;
  ZUB_Modul modul;
  ParallelPortState zustand;
  VirtualClock clock;
  std::string fehler;
  auto automatisch = port_oeffnen(std::nullopt, modul, clock, dir.path(), fehler);
  EXPECT_NE(dynamic_cast<PpdevPort*>(automatisch.get()), nullptr);
  auto io = port_oeffnen(PortSpec::parse("io"), modul, clock, dir.path(), fehler);
  EXPECT_NE(dynamic_cast<DirectIoPort*>(io.get()), nullptr);

  // A named device that is missing: the constant, and why.
  auto parport = port_oeffnen(PortSpec::parse("parport:" + (dir / "parport7").string()), modul,
                              clock, dir.path(), fehler);
  ASSERT_NE(dynamic_cast<PpdevPort*>(parport.get()), nullptr);
  EXPECT_EQ(parport->read_register(889), Port::kKeinPort);
  EXPECT_EQ(parport->hinweis(),
            (dir / "parport7").string() + " fehlt (Modul ppdev nicht geladen?)");

  // "sim" keeps the chip beside the program; a new one is a blank 24C16.
  auto sim = port_oeffnen(PortSpec::parse("sim"), modul, clock, dir.path(), fehler);
  auto* adapter = dynamic_cast<SimulatedAdapter*>(sim.get());
  ASSERT_NE(adapter, nullptr) << fehler;
  EXPECT_EQ(adapter->chip().file(), dir / "ZUB-Chip.bin");
  EXPECT_EQ(adapter->chip().typ(), "24C16");
  EXPECT_EQ(test::lesen(dir / "ZUB-Chip.bin"), std::string(2048, '\xFF'));

  test::schreiben(dir / "klein.bin", std::string(256, '\0'));
  auto sim_datei = port_oeffnen(PortSpec::parse("sim:" + (dir / "klein.bin").string()), modul,
                                clock, dir.path(), fehler);
  adapter = dynamic_cast<SimulatedAdapter*>(sim_datei.get());
  ASSERT_NE(adapter, nullptr) << fehler;
  EXPECT_EQ(adapter->chip().typ(), "24C02");

  // The simulated chip's knobs follow the image name.
  auto sim_optionen = port_oeffnen(PortSpec::parse("sim:" + (dir / "klein.bin").string() +
                                                   ",wp,page=4,twr=12,dead=7,nochip,noadapter"),
                                   modul, clock, dir.path(), fehler);
  adapter = dynamic_cast<SimulatedAdapter*>(sim_optionen.get());
  ASSERT_NE(adapter, nullptr) << fehler;
  EXPECT_EQ(adapter->chip().file(), dir / "klein.bin");
  const SimOptions& o = adapter->options();
  EXPECT_TRUE(o.write_protected);
  EXPECT_EQ(adapter->chip().page_size(), 4);
  EXPECT_EQ(o.write_cycle, std::chrono::milliseconds(12));
  EXPECT_EQ(o.dead_after_bytes, 7);
  EXPECT_FALSE(o.chip_present);
  EXPECT_FALSE(o.adapter_present);
  EXPECT_EQ(o.trace_limit, 0u);

  // The simulated adapter sits at Port_Adresse.
  modul.Port_Adresse = 632;
  auto sim_632 = port_oeffnen(PortSpec::parse("sim"), modul, clock, dir.path(), fehler);
  adapter = dynamic_cast<SimulatedAdapter*>(sim_632.get());
  ASSERT_NE(adapter, nullptr) << fehler;
  sim_632->write_register(634, 0);
  EXPECT_EQ(sim_632->read_register(633), adapter->status_sda_low());
  sim_632->write_register(634, 1);
  EXPECT_EQ(sim_632->read_register(633), adapter->status_sda_high());
}

TEST(PortOeffnen, SimImageOfNoChipSizeIsRefused) {
  test::TempDir dir;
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

using Fenster = FehlerFlags;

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
}  // namespace zub
