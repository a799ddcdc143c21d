// SPDX-License-Identifier: GPL-3.0-or-later
// A port in front of another that counts the accesses reaching it.
#pragma once

#include <cstdint>

#include "ports/port.h"

namespace zub::test {

class ZaehlenderPort final : public Port {
 public:
  explicit ZaehlenderPort(Port& innen) : innen_(innen) {}
  long zugriffe = 0;

 protected:
  uint8_t lesen(int32_t a) override {
    ++zugriffe;
    return innen_.read_register(a);
  }
  void schreiben(int32_t a, uint8_t w) override {
    ++zugriffe;
    innen_.write_register(a, w);
  }

 private:
  Port& innen_;
};

}  // namespace zub::test
