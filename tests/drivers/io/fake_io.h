// SPDX-License-Identifier: GPL-3.0-or-later
// The processor's port instructions and the kernel's permission for them, as the direct I/O
// backend meets them: every call as one line of text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/io/direct_io_port.h"
#include "ports/port.h"

namespace zub::test {

// Every direct I/O call as one line of text. An address reads as its low byte, or from the
// adapter on the port's pins.
class FakeIo final : public IoSystem {
 public:
  std::vector<std::string> log;
  int ioperm_fehler = 0;
  int iopl_fehler = 0;
  // The adapter on the pins of the port (the simulated one at its base address, with its chip);
  // nullptr: none.
  Port* adapter = nullptr;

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
    return adapter ? adapter->read_register(adresse) : static_cast<uint8_t>(adresse);
  }
  void outb(uint16_t adresse, uint8_t wert) override {
    log.push_back("outb " + std::to_string(adresse) + " " + std::to_string(wert));
    if (adapter) adapter->write_register(adresse, wert);
  }
};

}  // namespace zub::test
