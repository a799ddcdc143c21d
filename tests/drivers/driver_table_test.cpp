// SPDX-License-Identifier: GPL-3.0-or-later
// The --port text split once, the table's rows, and what each kind of hardware has besides its
// bus.
#include <gtest/gtest.h>
#include <algorithm>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "drivers/driver.h"
#include "tests/drivers/ch341a/fake_ch341a.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

// "name" for a switch, "name=wert" for an option with a value, as the parser took them.
std::vector<std::string> optionen(const PortSpec& a) {
  std::vector<std::string> v;
  for (const PortOption& o : a.options)
    v.push_back(o.name + (o.value ? "=" + *o.value : ""));
  return v;
}

TEST(PortSpec, SplitIntoKindTargetAndOptions) {
  struct Fall {
    std::string text, art;
    std::optional<std::string> ziel;
    std::vector<std::string> optionen;
  };
  const std::vector<Fall> faelle = {
      {"ch341a:3-7,speed=400", "ch341a", "3-7", {"speed=400"}},
      {"ch341a,speed=750", "ch341a", std::nullopt, {"speed=750"}},
      {"ch341a", "ch341a", std::nullopt, {}},
      {"sim:chip.bin,wp,page=4", "sim", "chip.bin", {"wp", "page=4"}},
      {"sim,wp", "sim", std::nullopt, {"wp"}},
      {"sim:", "sim", "", {}},
      {"sim:a:b.bin", "sim", "a:b.bin", {}},
      {"i2c:/dev/i2c-1", "i2c", "/dev/i2c-1", {}},
      {"parport:/dev/parport0", "parport", "/dev/parport0", {}},
      {"io", "io", std::nullopt, {}},
      {"", "", std::nullopt, {}},
      {"sim,wp,", "sim", std::nullopt, {"wp", ""}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.text);
    const PortSpec a = PortSpec::parse(f.text);
    EXPECT_EQ(a.text, f.text);
    EXPECT_EQ(a.kind, f.art);
    EXPECT_EQ(a.target, f.ziel);
    EXPECT_EQ(optionen(a), f.optionen);
  }
}

TEST(AdapterTabelle, OneRowPerKindEachOpeningOneWay) {
  std::vector<std::string> arten;
  for (const Driver* zeile : driver_table()) {
    arten.emplace_back(zeile->kind);
    EXPECT_NE(zeile->open_port == nullptr, zeile->open_bus == nullptr) << zeile->kind;
    EXPECT_FALSE(zeile->help.empty()) << zeile->kind;
    EXPECT_EQ(find_driver(PortSpec::parse(std::string(zeile->kind))), zeile);
  }
  EXPECT_EQ(arten, (std::vector<std::string>{"parport", "io", "i2c", "ch341a", "sim"}));
  EXPECT_EQ(find_driver(PortSpec::parse("usb:1")), nullptr);
  // Exactly one row is what no --port means, and it opens a port without a text.
  const auto standard = std::count_if(driver_table().begin(), driver_table().end(),
                                      [](const Driver* zeile) { return zeile->is_default; });
  EXPECT_EQ(standard, 1);
  for (const Driver* zeile : driver_table()) {
    EXPECT_EQ(zeile->is_default, zeile->open_default != nullptr) << zeile->kind;
  }
}

// The parallel port's lines and the simulated chip's controls exist only where an adapter has
// them.
TEST(AdapterTabelle, ExtrasBelongToTheirAdapter) {
  test::TempDir dir;
  ZUB_Modul modul;
  VirtualClock clock;
  struct Fall {
    std::string port;
    bool parallel, simulation;
  };
  for (const Fall& f : std::vector<Fall>{{"sim:" + (dir.path() / "chip.bin").string(), true, true},
                                         {"io", true, false},
                                         {"i2c:/dev/i2c-9", false, false},
                                         {"ch341a:speed=400", false, false}}) {
    SCOPED_TRACE(f.port);
    Opened opened = Programmer::open({.port = PortSpec::parse(f.port),
                                      .modul = modul,
                                      .clock = clock,
                                      .programm_dir = dir.path()});
    ASSERT_TRUE(opened.programmer) << opened.error.reason;
    const auto& hw = opened.programmer;
    EXPECT_EQ(hw->parallel_port() != nullptr, f.parallel);
    EXPECT_EQ(hw->simulation() != nullptr, f.simulation);
  }
}

TEST(AdapterTabelle, EveryOptionErrorNamesTheOption) {
  test::TempDir dir;
  ZUB_Modul modul;
  VirtualClock clock;
  for (const auto& [port, teil] :
       std::vector<std::pair<std::string, std::string>>{{"ch341a:1-5,speed=300", "\"speed=300\""},
                                                        {"ch341a,turbo", "\"turbo\""},
                                                        {"sim,twr=2000", "twr="},
                                                        {"sim:x.bin,laut", "\"laut\""},
                                                        {"io,schnell", "\"io,schnell\""}}) {
    SCOPED_TRACE(port);
    const Opened opened = Programmer::open({.port = PortSpec::parse(port),
                                            .modul = modul,
                                            .clock = clock,
                                            .programm_dir = dir.path()});
    EXPECT_FALSE(opened.programmer);
    EXPECT_NE(opened.error.reason.find(teil), std::string::npos) << opened.error.reason;
    EXPECT_EQ(opened.error.kind, OpenError::Kind::Usage);
  }
}

// A first start takes the first adapter present that can be used: a CH341A before a bus that is
// not the PC's own before the parallel port; a CH341A in serial mode, a bus of the PC and the
// simulated chip (always listed) are never taken. Its text is ZUB.ini's Brenner line, which
// brenner_port turns back into the adapter.
TEST(AdapterTabelle, FirstStartTakesTheFirstPresentProgrammer) {
  struct Fall {
    std::string name;
    std::vector<UsbGeraet> usb;
    std::vector<std::pair<std::string, std::string>> busse;  // i2c-N and its adapter's name
    bool parallelport;
    std::optional<std::string> erwartet;
  };
  const UsbGeraet i2c_modus{3, 7, kWchVendor, kCh341aI2c};
  const UsbGeraet seriell{1, 2, kWchVendor, kCh341aSeriell};
  const UsbGeraet ohne_zugriff{
      .bus = 1, .adresse = 5, .vendor = kWchVendor, .product = kCh341aI2c, .zugriff = false};
  const UsbGeraet hub{1, 1, 0x1d6b, 0x0002};
  const std::pair<std::string, std::string> smbus{"i2c-0", "SMBus I801 adapter at efa0"};
  const std::pair<std::string, std::string> grafik{"i2c-3", "i915 gmbus dpb"};
  const std::pair<std::string, std::string> bruecke{"i2c-7", "CP2112 SMBus Bridge on hidraw0"};
  const std::vector<Fall> faelle = {
      {"alles da", {hub, i2c_modus}, {smbus, bruecke}, true, "ch341a:003-007"},
      {"CH341A seriell vor einem im I2C-Modus", {seriell, i2c_modus}, {}, true, "ch341a:003-007"},
      {"CH341A seriell, Bus", {seriell}, {smbus, bruecke}, true, "i2c:/dev/i2c-7"},
      {"nur Busse des PCs", {hub}, {smbus, grafik}, true, "parport"},
      {"nichts", {hub, seriell}, {smbus}, false, std::nullopt},
      // Listed "(kein Zugriff)" but choosable: the window's first run names it, and the probe
      // says what is missing.
      {"CH341A ohne Zugriff", {ohne_zugriff}, {bruecke}, true, "ch341a:001-005"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    test::TempDir dir;
    VirtualClock clock;
    SimulatedChip chip(std::vector<uint8_t>(256, 0xFF));
    auto usb = std::make_shared<test::FakeCh341a>(chip, clock);
    usb->geraete_liste = f.usb;
    DeviceAccess zugang;
    zugang.usb = usb;
    zugang.i2c_sys = dir.path() / "sys";
    zugang.parport_proc = dir.path() / "proc";
    for (const auto& [bus, name] : f.busse) {
      std::filesystem::create_directories(dir.path() / "sys" / bus);
      std::ofstream(dir.path() / "sys" / bus / "name") << name << "\n";
    }
    std::filesystem::create_directories(dir.path() / "proc" / "default");
    if (f.parallelport) {
      std::filesystem::create_directories(dir.path() / "proc" / "parport0");
      std::ofstream(dir.path() / "proc" / "parport0" / "base-addr") << "888\t1912\n";
    }

    const std::optional<std::string> brenner = first_present_programmer(zugang);
    EXPECT_EQ(brenner, f.erwartet);
    // Nothing was opened to find it.
    EXPECT_TRUE(usb->log.empty());
    if (!brenner) continue;
    const std::optional<PortSpec> port = brenner_port(brenner);
    if (*brenner == "parport") {
      EXPECT_FALSE(port);
    } else {
      ASSERT_TRUE(port);
      EXPECT_EQ(port->text, *brenner);
      EXPECT_NE(find_driver(*port), nullptr);
    }
  }
}

}  // namespace
}  // namespace zub
