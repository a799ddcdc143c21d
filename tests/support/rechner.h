// SPDX-License-Identifier: GPL-3.0-or-later
// The machine the window looks at for adapters, laid out in the test's own directory: a
// /proc/sys/dev/parport with or without a parallel port, an empty /sys/class/i2c-dev and a USB
// with nothing plugged in. Tests of the window then never see the adapters of the machine they
// run on.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "drivers/ch341a/ch341a_bus.h"
#include "drivers/programmer.h"

namespace zub::test {

// A USB with no device on it.
class EmptyUsb final : public UsbSystem {
 public:
  int geraete(std::vector<UsbGeraet>& liste) override {
    liste.clear();
    return 0;
  }
  int oeffnen(const UsbGeraet&) override { return -4; }  // LIBUSB_ERROR_NO_DEVICE
  void schliessen(int) override {}
  int interface_belegen(int, int) override { return -4; }
  void interface_freigeben(int, int) override {}
  int abschicken(int, uint8_t, std::span<uint8_t>) override { return -4; }
  int abwarten(int) override { return -4; }
  void abbrechen(int) override {}
};

// Where the machine of a test whose directory is dir lies: beside dir, so what a test finds in
// its own directory stays as it was.
inline std::filesystem::path pc_dir(const std::filesystem::path& dir) {
  return dir.parent_path() / (dir.filename().string() + "-rechner");
}

// A PC with a parallel port at 888 (parport0), or with no adapter at all, in pc_dir(dir).
inline DeviceAccess pc_in(const std::filesystem::path& dir, bool parallel_port = true) {
  DeviceAccess zugang;
  zugang.usb = std::make_shared<EmptyUsb>();
  zugang.i2c_sys = pc_dir(dir) / "i2c-dev";
  zugang.parport_proc = pc_dir(dir) / "parport";
  std::filesystem::create_directories(zugang.i2c_sys);
  std::filesystem::create_directories(zugang.parport_proc);
  if (parallel_port) {
    std::filesystem::create_directories(zugang.parport_proc / "parport0");
    std::ofstream(zugang.parport_proc / "parport0" / "base-addr") << "888\t1912\n";
  }
  return zugang;
}

}  // namespace zub::test
