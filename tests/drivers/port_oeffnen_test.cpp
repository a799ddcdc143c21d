// SPDX-License-Identifier: GPL-3.0-or-later
// The --port texts of the adapters on the parallel port's registers opened through the drivers'
// table: the message for each malformed text, and the backend each text chooses.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "drivers/driver.h"
#include "drivers/io/direct_io_port.h"
#include "drivers/parport/ppdev_port.h"
#include "drivers/sim/sim_adapter.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

// Each malformed text must make port_oeffnen return null and leave exactly the listed message in
// fehler.
TEST(PortOeffnen, MalformedPortTextsAreRefusedWithAMessage) {
  // The list of accepted port forms that ends every unknown-text message.
  const std::string erlaubt =
      "(möglich: parport:/dev/parportN, io, i2c:/dev/i2c-N, ch341a, ch341a:BUS-GERÄT, "
      "ch341a:speed=KHZ, sim, sim:DATEI, sim:DATEI,OPTION...)";
  // The list of accepted sim options that ends every unknown-option message.
  const std::string optionen =
      "(möglich: type=TYP, wp, page=N, twr=MS, cs=N, nochip, noadapter, dead=N, socket)";
  const std::string pfad =
      "--port parport: braucht den Pfad des Geräts, etwa parport:/dev/parport0";
  // Matching is exact: "IO" fails on case, "sim:" with nothing after the colon is no sim form, and
  // a bare device path needs the parport: prefix. A value on wp, a trailing comma (an empty
  // option) and a bare type each count as unknown options. page, twr, cs and type reject values
  // outside their stated ranges, so 3 fails as no power of two and 512 as above 256.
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
  // The same module, clock and directory serve every case, so a failed case must leave nothing
  // behind that would change the next one.
  for (const auto& [angabe, meldung] : faelle) {
    SCOPED_TRACE(angabe);
    std::string fehler;
    EXPECT_EQ(port_oeffnen(PortSpec::parse(angabe), modul, clock, dir.path(), fehler), nullptr);
    EXPECT_EQ(fehler, meldung);
  }
  // No refused text may leave an image or any other file in the directory, the sim ones included.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Each well-formed text is checked by the concrete type that port_oeffnen returns, found with
// dynamic_cast.
TEST(PortOeffnen, ChoosesTheBackend) {
  test::TempDir dir;
  ZUB_Modul modul;
  ParallelPortState zustand;
  VirtualClock clock;
  std::string fehler;
  // With no port text at all, the table picks the ppdev backend.
  auto automatisch = port_oeffnen(std::nullopt, modul, clock, dir.path(), fehler);
  EXPECT_NE(dynamic_cast<PpdevPort*>(automatisch.get()), nullptr);
  // "io" picks direct register access.
  auto io = port_oeffnen(PortSpec::parse("io"), modul, clock, dir.path(), fehler);
  EXPECT_NE(dynamic_cast<DirectIoPort*>(io.get()), nullptr);

  // A named device that is missing: the constant, and why.
  auto parport = port_oeffnen(PortSpec::parse("parport:" + (dir / "parport7").string()), modul,
                              clock, dir.path(), fehler);
  // A missing device still yields a port object rather than null, so the failure shows only in
  // what the port reads and tells.
  ASSERT_NE(dynamic_cast<PpdevPort*>(parport.get()), nullptr);
  // Reads from the missing device give Port::kKeinPort, and hinweis names the path together with
  // the likely cause.
  EXPECT_EQ(parport->read_register(889), Port::kKeinPort);
  EXPECT_EQ(parport->hinweis(),
            (dir / "parport7").string() + " fehlt (Modul ppdev nicht geladen?)");

  // "sim" keeps the chip beside the program; a new one is a blank 24C16.
  auto sim = port_oeffnen(PortSpec::parse("sim"), modul, clock, dir.path(), fehler);
  auto* adapter = dynamic_cast<SimulatedAdapter*>(sim.get());
  // fehler is printed if the cast fails, since a refused open leaves its reason there.
  ASSERT_NE(adapter, nullptr) << fehler;
  // The fourth argument of port_oeffnen is the directory that holds the default image. A fresh
  // image is 2048 bytes of 0xFF.
  EXPECT_EQ(adapter->chip().file(), dir / "ZUB-Chip.bin");
  EXPECT_EQ(adapter->chip().typ(), "24C16");
  EXPECT_EQ(test::lesen(dir / "ZUB-Chip.bin"), std::string(2048, '\xFF'));

  // An existing image keeps its contents, and its size sets the type: 256 bytes make a 24C02.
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
  // Options follow the file name after commas, and each one asked for shows up in the adapter's
  // options or in its chip.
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
  // No option here asks for a trace, and the adapter opened this way keeps none.
  EXPECT_EQ(o.trace_limit, 0u);

  // The simulated adapter sits at Port_Adresse.
  modul.Port_Adresse = 632;
  auto sim_632 = port_oeffnen(PortSpec::parse("sim"), modul, clock, dir.path(), fehler);
  adapter = dynamic_cast<SimulatedAdapter*>(sim_632.get());
  ASSERT_NE(adapter, nullptr) << fehler;
  // 634 is Port_Adresse plus two, the control register whose bit zero drives the data line. 633 is
  // plus one, the status register. Writing 0 pulls the line low, so status must match the
  // adapter's low reading.
  sim_632->write_register(634, 0);
  EXPECT_EQ(sim_632->read_register(633), adapter->status_sda_low());
  // Writing 1 releases the data line, which gives the high reading.
  sim_632->write_register(634, 1);
  EXPECT_EQ(sim_632->read_register(633), adapter->status_sda_high());
}

}  // namespace
}  // namespace zub
