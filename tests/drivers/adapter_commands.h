// SPDX-License-Identifier: GPL-3.0-or-later
// The command line against the fakes of the kernel's i2c-dev and of the CH341A, both answering
// from one simulated chip on one virtual clock: a fixture that runs "zub ..." and keeps what it
// printed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "drivers/programmer.h"
#include "tests/drivers/ch341a/fake_ch341a.h"
#include "tests/drivers/i2c/fake_i2c_dev.h"
#include "tests/support/kommandozeile.h"

namespace zub::test {

struct Adapter {
  const char* name;
  const char* port;
};
inline void PrintTo(const Adapter& a, std::ostream* os) {
  *os << a.name;
}
inline const Adapter kI2c{"i2c", "i2c:/dev/i2c-1"};
inline const Adapter kCh341a{"ch341a", "ch341a"};

class AdapterKommandos : public ZubLauf {
 protected:
  // The chip of the fakes with the bytes given.
  void Chip(std::vector<uint8_t> inhalt, SimOptions optionen = {}) {
    chip.emplace(std::move(inhalt), std::filesystem::path(), optionen);
    kernel = std::make_shared<FakeI2cDev>(*chip, clock);
    usb = std::make_shared<FakeCh341a>(*chip, clock);
    zugang.i2c = kernel;
    zugang.usb = usb;
    zugang.i2c_sys = dir / "sys";
    zugang.parport_proc = dir / "proc";
    // The bus waits on the fakes' clock, so a write cycle ends in the time the chip takes.
    zugang.uhr = &clock;
  }
  // The chip of the fakes, blank, of the type's size.
  void Chip(const IcTyp& typ, SimOptions optionen = {}) {
    Chip(std::vector<uint8_t>(static_cast<std::size_t>(typ.bytes), 0xFF), optionen);
  }

  int zub(std::vector<std::string> args) { return ZubLauf::zub(std::move(args), &zugang); }

  VirtualClock clock;
  std::optional<SimulatedChip> chip;
  std::shared_ptr<FakeI2cDev> kernel;
  std::shared_ptr<FakeCh341a> usb;
  DeviceAccess zugang;
};

}  // namespace zub::test
