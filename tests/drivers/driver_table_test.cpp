// SPDX-License-Identifier: GPL-3.0-or-later
// The --port text split once, the table's rows, and what each kind of hardware has besides its
// bus.
#include <gtest/gtest.h>
#include <algorithm>

#include <set>
#include <string>
#include <vector>

#include "common/clock.h"
#include "drivers/driver.h"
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

}  // namespace
}  // namespace zub
