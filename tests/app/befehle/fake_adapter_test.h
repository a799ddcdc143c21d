// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the adapters that move whole transactions: one simulated chip behind the fake
// kernel's i2c-dev and the fake CH341A at once, and the access that reaches both.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "tests/app/befehle/befehl_test.h"
#include "tests/drivers/ch341a/fake_ch341a.h"
#include "tests/drivers/i2c/fake_i2c_dev.h"

namespace zub::test {

class FakeAdapterTest : public Befehlstest {
 protected:
  // bild in the socket behind both fakes (i2c-dev's buses described under dir_/sys).
  void put_chip(std::vector<uint8_t> bild, SimOptions optionen = {}) {
    chip_.emplace(std::move(bild), std::filesystem::path{}, optionen);
    kernel_ = std::make_shared<FakeI2cDev>(*chip_, clock_);
    usb_ = std::make_shared<FakeCh341a>(*chip_, clock_);
    zugang_.i2c = kernel_;
    zugang_.usb = usb_;
    zugang_.i2c_sys = dir_ / "sys";
    zugang_.uhr = &clock_;
  }
  // The programmer of port, opened through the fakes.
  Opened open_on_fakes(const std::optional<PortSpec>& port, ZUB_Modul& m) {
    return Programmer::open(
        {.port = port, .modul = m, .clock = clock_, .programm_dir = dir_, .zugang = zugang_});
  }

  std::optional<SimulatedChip> chip_;
  std::shared_ptr<FakeI2cDev> kernel_;
  std::shared_ptr<FakeCh341a> usb_;
  DeviceAccess zugang_;
};

}  // namespace zub::test
