// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's ppdev as the parallel port backend meets it: every call as one line of text, the
// devices answering as configured; and a /proc/sys/dev/parport tree of the test's own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drivers/parport/ppdev_port.h"
#include "ports/port.h"
#include "tests/support/temp_dir.h"

namespace zub::test {

inline const char* register_name(PortRegister r) {
  return r == PortRegister::Daten ? "D" : r == PortRegister::Status ? "S" : "C";
}

// Every ppdev call as one line of text; devices answer as configured, or with the registers of
// the adapter on their pins.
class FakePpdev final : public PpdevSystem {
 public:
  std::vector<std::string> log;
  std::map<std::string, int> oeffnen_fehler;  // path -> errno
  int belegen_fehler = 0;
  int lesen_fehler = 0;
  std::map<int, std::map<int, uint8_t>> register_;  // fd -> register -> value
  // The adapter on the pins of every device (the simulated one, with its chip), its registers
  // at adapter_basis and the two above; nullptr: the values in register_.
  Port* adapter = nullptr;
  int32_t adapter_basis = 0;

  int oeffnen(const std::filesystem::path& geraet) override {
    log.push_back("open " + geraet.string());
    if (auto it = oeffnen_fehler.find(geraet.string()); it != oeffnen_fehler.end()) {
      return -it->second;
    }
    const int fd = naechster_fd_++;
    register_[fd] = {{0, 0x00}, {1, static_cast<uint8_t>(0x70 + fd)}, {2, 0x0C}};
    return fd;
  }
  int belegen(int fd) override {
    log.push_back("claim " + std::to_string(fd));
    return -belegen_fehler;
  }
  void freigeben(int fd) override { log.push_back("release " + std::to_string(fd)); }
  void schliessen(int fd) override { log.push_back("close " + std::to_string(fd)); }
  int lesen(int fd, PortRegister r, uint8_t& wert) override {
    log.push_back("read " + std::to_string(fd) + " " + register_name(r));
    if (lesen_fehler) return -lesen_fehler;
    wert = adapter ? adapter->read_register(adapter_basis + static_cast<int>(r))
                   : register_[fd][static_cast<int>(r)];
    return 0;
  }
  int schreiben(int fd, PortRegister r, uint8_t wert) override {
    log.push_back("write " + std::to_string(fd) + " " + register_name(r) + " " +
                  std::to_string(wert));
    if (adapter)
      adapter->write_register(adapter_basis + static_cast<int>(r), wert);
    else
      register_[fd][static_cast<int>(r)] = wert;
    return 0;
  }

 private:
  int naechster_fd_ = 10;
};

// A /proc/sys/dev/parport tree as the kernel shows it with two ports, a "default" entry and
// one port whose base-addr cannot be read.
struct FakeProc {
  test::TempDir dir;
  std::filesystem::path proc = dir / "parport";
  std::filesystem::path dev = dir / "dev";
  FakeProc() {
    std::filesystem::create_directories(proc / "default");
    test::schreiben(proc / "default" / "timeslice", "200\n");
    port("parport0", "888\t1912\n");
    port("parport1", "632\t1656\n");
    port("parport2", "irgendwas\n");
    std::filesystem::create_directories(proc / "parport3" /
                                        "base-addr");  // a directory: unreadable
    std::filesystem::create_directories(dev);
  }
  void port(const std::string& name, const std::string& basis) {
    std::filesystem::create_directories(proc / name);
    test::schreiben(proc / name / "base-addr", basis);
  }
};

}  // namespace zub::test
