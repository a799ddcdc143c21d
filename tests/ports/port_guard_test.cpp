// SPDX-License-Identifier: GPL-3.0-or-later
// The guard of every port: the addresses below 3 are no parallel port's and never reach a
// backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ports/port.h"

namespace zub {
namespace {

// Records what reaches a backend.
class RecordingPort final : public Port {
 public:
  std::vector<int32_t> zugriffe;

 protected:
  uint8_t lesen(int32_t adresse) override {
    zugriffe.push_back(adresse);
    return 0x12;
  }
  void schreiben(int32_t adresse, uint8_t) override { zugriffe.push_back(adresse); }
};

TEST(PortGuard, AddressesBelowThreeNeverReachTheBackend) {
  RecordingPort port;
  for (int32_t a : {-888, -1, 0, 1, 2}) {
    EXPECT_EQ(port.read_register(a), Port::kKeinPort);
    port.write_register(a, 1);
  }
  EXPECT_TRUE(port.zugriffe.empty());
  EXPECT_EQ(port.read_register(3), 0x12);
  port.write_register(3, 1);
  EXPECT_EQ(port.zugriffe, (std::vector<int32_t>{3, 3}));
}

}  // namespace
}  // namespace zub
