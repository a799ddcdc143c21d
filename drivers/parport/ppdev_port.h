// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel port through the kernel's ppdev driver (/dev/parportN): no root needed, only
// membership of the group that owns the device (lp on Debian).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ports/port.h"

namespace zub {

// The three registers of a parallel port, by their offset from its base address.
enum class PortRegister : int { Daten = 0, Status = 1, Steuer = 2 };

// The system calls behind the ppdev backend. The program uses linux_ppdev(); tests put a
// recording fake in its place to see every call without a parallel port.
class PpdevSystem {
 public:
  virtual ~PpdevSystem() = default;
  // A file descriptor, or -errno.
  virtual int oeffnen(const std::filesystem::path& geraet) = 0;
  // PPCLAIM: 0 or -errno.
  virtual int belegen(int fd) = 0;
  // PPRELEASE.
  virtual void freigeben(int fd) = 0;
  virtual void schliessen(int fd) = 0;
  // PPRDATA, PPRSTATUS or PPRCONTROL: 0 or -errno.
  virtual int lesen(int fd, PortRegister r, uint8_t& wert) = 0;
  // PPWDATA or PPWCONTROL (never called for the status register): 0 or -errno.
  virtual int schreiben(int fd, PortRegister r, uint8_t wert) = 0;
};

std::shared_ptr<PpdevSystem> linux_ppdev();

// A parallel port the kernel knows: parportN and the base address of its registers.
struct Parallelport {
  std::string name;
  int32_t basis = 0;
};
// The ports of proc_dir (/proc/sys/dev/parport/parportN/base-addr), by name; unlesbar takes the
// names whose base address cannot be read. False when proc_dir cannot be read.
bool parallelports_suchen(const std::filesystem::path& proc_dir, std::vector<Parallelport>& ports,
                          std::vector<std::string>& unlesbar);

class PpdevPort final : public Port {
 public:
  static constexpr const char* kProcVerzeichnis = "/proc/sys/dev/parport";

  // Without --port: an access at address A goes to the port whose base address b (the first
  // number of proc_dir/parportN/base-addr) gives A - b = 0, 1 or 2, through dev_dir/parportN.
  // The list is read at the first access; each device is opened and claimed at its first use
  // and kept until the end.
  static std::unique_ptr<PpdevPort> automatisch(std::filesystem::path proc_dir = kProcVerzeichnis,
                                                std::filesystem::path dev_dir = "/dev",
                                                std::shared_ptr<PpdevSystem> sys = linux_ppdev());

  // --port parport:/dev/parportN: that device, its registers at basis, basis + 1 and basis + 2
  // (Port_Adresse when the port is opened). The base address the kernel reports is not used:
  // a card on the PCI bus sits far above the 1 to 999 that the settings can hold, and naming the
  // device is the way to reach it.
  static std::unique_ptr<PpdevPort> geraet(std::filesystem::path geraet, int32_t basis,
                                           std::shared_ptr<PpdevSystem> sys = linux_ppdev());

  ~PpdevPort() override;
  PpdevPort(const PpdevPort&) = delete;
  PpdevPort& operator=(const PpdevPort&) = delete;

  std::string hinweis() const override { return hinweis_; }

 protected:
  uint8_t lesen(int32_t adresse) override;
  void schreiben(int32_t adresse, uint8_t wert) override;

 private:
  struct Geraet {
    std::string name;  // parportN
    std::filesystem::path pfad;
    int32_t basis = 0;
    int fd = -1;
    bool versucht = false;  // opened once; a failure is not retried on every access
    std::string fehler;     // why it could not be opened or claimed
  };

  PpdevPort(std::shared_ptr<PpdevSystem> sys) : sys_(std::move(sys)) {}
  void geraete_suchen();
  // The open device for an address and its register; nullptr with hinweis_ set otherwise.
  Geraet* bereit(int32_t adresse, PortRegister& reg);

  std::shared_ptr<PpdevSystem> sys_;
  bool automatisch_ = false;
  bool gesucht_ = false;
  std::filesystem::path proc_dir_;
  std::filesystem::path dev_dir_;
  std::string such_hinweis_;  // what the search of proc_dir_ met
  std::vector<Geraet> geraete_;
  std::string hinweis_;
  int64_t fehl_basis_ = -1;  // the lowest address of the register block that found no port
};

}  // namespace zub
