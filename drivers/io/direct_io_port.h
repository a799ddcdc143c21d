// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel port through the processor's I/O instructions (inb/outb), as the port-I/O library
// of the original program did it. Needs root or CAP_SYS_RAWIO; x86 only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ports/port.h"

namespace zub {

// The system calls behind the direct I/O backend; tests put a recording fake in their place.
class IoSystem {
 public:
  virtual ~IoSystem() = default;
  // ioperm(from, num, 1) for addresses below 0x400, iopl(3) for the rest: 0 or -errno.
  virtual int ioperm(uint32_t from, uint32_t num) = 0;
  virtual int iopl() = 0;
  virtual uint8_t inb(uint16_t adresse) = 0;
  virtual void outb(uint16_t adresse, uint8_t wert) = 0;
};

std::shared_ptr<IoSystem> linux_io();

class DirectIoPort final : public Port {
 public:
  explicit DirectIoPort(std::shared_ptr<IoSystem> sys = linux_io());

  std::string hinweis() const override { return hinweis_; }

 protected:
  uint8_t lesen(int32_t adresse) override;
  void schreiben(int32_t adresse, uint8_t wert) override;

 private:
  // Asks for access to one address at its first use; the answer is kept either way.
  bool erlaubt(int32_t adresse);

  enum class Zugang : uint8_t { Unbekannt, Ja, Nein };

  std::shared_ptr<IoSystem> sys_;
  std::vector<Zugang> zugang_;                       // per address 0 to 0xFFFF
  std::optional<int> iopl_;                          // the answer of iopl, asked once
  std::unordered_map<int32_t, std::string> fehler_;  // why an address was refused
  std::string hinweis_;
};

}  // namespace zub
