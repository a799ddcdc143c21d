// SPDX-License-Identifier: GPL-3.0-or-later
// What the drivers' table says in English: its help lines, a --port text it does not know, an
// option of the simulated chip it refuses; and the CH341A's help line, written out for the
// catalogue, against the USB id and the clocks it names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/clock.h"
#include "drivers/ch341a/ch341a_bus.h"
#include "drivers/driver.h"
#include "tests/support/sprache.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

// Looks a form up among the port help lines, then among the option lines; a form in neither gives
// "?", so a missing entry shows up in the failed comparison.
std::string hilfe(std::string_view form) {
  for (const AnschlussText& a : anschluss_hilfe())
    if (a.name == form) return std::string(a.text);
  for (const AnschlussText& a : anschluss_optionen())
    if (a.name == form) return std::string(a.text);
  return "?";
}

// The expected text is built from the same USB id and clock list the bus code names, so this
// default-language line stays in step when either changes.
TEST(Ch341aHilfe, NamesItsUsbIdAndClocks) {
  EXPECT_EQ(hilfe("ch341a[:BUS-GERÄT][,speed=KHZ]"),
            "Der USB-Programmer CH341A (" + usb_id_text(kWchVendor, kCh341aI2c) + "); speed " +
                ch341a_clocks_text(", ", " oder ") + " kHz");
}

TEST(EnglishTexts, HelpLinesAndPortErrors) {
  // From here on the expected texts are English, unlike the default-language line of the test
  // above.
  test::EnglishTexts en;
  // The same line written out in full: the id as text, and the clocks joined by ", " and " or ".
  EXPECT_EQ(hilfe("ch341a[:BUS-GERÄT][,speed=KHZ]"),
            "The USB programmer CH341A (1a86:5512); speed 20, 100, 400 or 750 kHz");
  EXPECT_EQ(hilfe("nochip"), "No chip in the socket: nobody acknowledges");
  EXPECT_EQ(speed_help(),
            "CH341A 20, 100, 400 or 750; parallel port 100 only; the kernel sets that of a kernel "
            "I²C bus");
  EXPECT_EQ(unbekannte_angabe("usb"),
            "--port: unknown value \"usb\" (possible: parport:/dev/parportN, io, i2c:/dev/i2c-N, "
            "ch341a, ch341a:BUS-GERÄT, ch341a:speed=KHZ, sim, sim:DATEI, sim:DATEI,OPTION...)");

  test::TempDir dir;
  ZUB_Modul modul;
  VirtualClock clock;
  struct Fall {
    const char* port;
    const char* grund;
  };
  // Each port text must be refused by Programmer::open with exactly this reason: 3 is no power of
  // two, "laut" no option, "i2c-1" no device path, and 300 no CH341A clock.
  const Fall faelle[] = {
      {"sim:x.bin,page=3", "sim: page= needs a power of two from 1 to 256, not \"3\""},
      {"sim:x.bin,laut",
       "sim: unknown option \"laut\" (possible: type=TYP, wp, page=N, twr=MS, "
       "cs=N, nochip, noadapter, dead=N, socket)"},
      {"i2c:i2c-1", "--port i2c: needs the path of the device, such as i2c:/dev/i2c-1"},
      {"ch341a:1-5,speed=300",
       "--port ch341a: unknown value \"speed=300\" (possible: ch341a, ch341a:BUS-GERÄT such as "
       "ch341a:001-005, ch341a:speed=20|100|400|750)"},
  };
  for (const Fall& f : faelle) {
    const Opened opened = Programmer::open({.port = PortSpec::parse(f.port),
                                            .modul = modul,
                                            .clock = clock,
                                            .programm_dir = dir.path()});
    // The port text is streamed so a failing case names itself.
    EXPECT_FALSE(opened.programmer) << f.port;
    EXPECT_EQ(opened.error.reason, f.grund) << f.port;
  }
}

}  // namespace
}  // namespace zub
