// SPDX-License-Identifier: GPL-3.0-or-later
// What the operations report, in English: a verify difference, a failure at an address, and the
// reading of a bus scan and of a detection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chips/ic_typen.h"
#include "operations/erkennung.h"
#include "operations/operations.h"
#include "tests/support/sprache.h"

namespace zub {
namespace {

// While en lives, the operations report in English, as every expected string here shows.
TEST(EnglishTexts, VerifyDifferenceAndFailures) {
  test::EnglishTexts en;
  OperationResult r;
  r.kind = OperationResult::Kind::Differs;
  r.address = 0x21;
  r.expected = 0x41;
  r.found = 0xFF;
  r.differing = 2;
  // The differing count picks the number: 2 gives "2 bytes differ", and 1 in the next check gives
  // "1 byte differs".
  EXPECT_EQ(pruef_meldung(r),
            "Verify error at address 0021h: 41h expected, FFh read; 2 bytes differ!");
  r.differing = 1;
  EXPECT_EQ(pruef_meldung(r),
            "Verify error at address 0021h: 41h expected, FFh read; 1 byte differs!");

  OperationResult f;
  f.kind = OperationResult::Kind::NoAckData;
  f.address = 0x40;
  f.byte = 3;
  // The address is printed with four hexadecimal digits and an h, 0x40 as 0040h.
  EXPECT_EQ(chip_failure(f), "Address 0040h: no acknowledge on data byte 3");
  f.kind = OperationResult::Kind::TimedOut;
  EXPECT_EQ(chip_failure(f), "Address 0040h: the write cycle does not end");
}

TEST(EnglishTexts, ScanAndDetection) {
  test::EnglishTexts en;
  EXPECT_EQ(abtastung_deuten({}),
            (std::vector<std::string>{
                "No address answers: no chip in the socket, or it is not connected."}));
  // 50h and 51h both lie in 50h–57h, so they give the range line plus the several-answers line.
  // 68h gets a line of its own.
  EXPECT_EQ(abtastung_deuten({0x50, 0x51, 0x68}),
            (std::vector<std::string>{
                "50h–57h: the range of the serial EEPROMs (24Cxx).",
                "Several answers at 50h–57h: a 24C04, 24C08, 24C1024 or 24M02 (an address bit in "
                "the device address byte) or several chips.",
                "68h: mostly a real-time clock (DS1307, DS3231)."}));
  // One candidate left means certain. Two give uncertain, followed by the names in the order
  // passed.
  EXPECT_EQ(kandidaten_text({find_chip_type("24C64")}), "24C64, certain");
  EXPECT_EQ(kandidaten_text({find_chip_type("24C32"), find_chip_type("24C64")}),
            "uncertain, left are 24C32, 24C64");
}

}  // namespace
}  // namespace zub
