// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel port through direct port access against the fake of ioperm, iopl, inb and outb.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "drivers/io/direct_io_port.h"
#include "tests/drivers/io/fake_io.h"

namespace zub::test {
namespace {

// Each address gets one ioperm, at its first access; the later outb to 890 and inb of 889 go
// without it. FakeIo reads back the low byte, so 889 gives 121.
TEST(DirectIoPort, AsksForEachAddressOnceThenUsesInAndOut) {
  auto sys = std::make_shared<FakeIo>();
  DirectIoPort port(sys);
  port.write_register(888, 0);
  port.write_register(890, 1);
  EXPECT_EQ(port.read_register(889), 889 & 0xFF);
  port.write_register(890, 0);
  EXPECT_EQ(port.read_register(889), 889 & 0xFF);
  // 59393 gets one iopl, which also covers the outb to 0xE802; its low byte is 0x01.
  EXPECT_EQ(port.read_register(0xE801), 0x01);  // a PCI card: beyond ioperm's reach
  port.write_register(0xE802, 1);
  // Address 1 leaves no line in the log.
  EXPECT_EQ(port.read_register(1), Port::kKeinPort);
  EXPECT_EQ(port.hinweis(), "");
  EXPECT_EQ(sys->log,
            (std::vector<std::string>{"ioperm 888 1", "outb 888 0", "ioperm 890 1", "outb 890 1",
                                      "ioperm 889 1", "inb 889", "outb 890 0", "inb 889", "iopl",
                                      "inb 59393", "outb 59394 1"}));
}

// With both grants refused, the second round adds nothing to the log, so each refusal is kept; the
// hint names 889, the loop's last address.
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
  // 0x10000 is 65536, past 16 bits: it reaches no system call and replaces the hint.
  EXPECT_EQ(port.read_register(0x10000), Port::kKeinPort);
  EXPECT_EQ(port.hinweis(), "Adresse 65536 liegt außerhalb des E/A-Adressraums");
  EXPECT_EQ(sys->log, (std::vector<std::string>{"ioperm 888 1", "ioperm 889 1", "iopl"}));
}

}  // namespace
}  // namespace zub::test
