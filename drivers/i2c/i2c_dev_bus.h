// SPDX-License-Identifier: GPL-3.0-or-later
// The bus over the kernel's i2c-dev interface (/dev/i2c-N): a Raspberry Pi's own bus or a USB
// adapter the kernel drives (i2c-tiny-usb, MCP2221, CP2112, FT260, DLN-2). One I2C_RDWR call
// carries a whole transaction, so the word address and the data read are joined by a repeated
// start and a page write is one message. No root needed, only membership of the group that owns
// the device (i2c on Debian).
#pragma once

#include <linux/i2c.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "bus/bus.h"
#include "common/clock.h"

namespace zub {

// The system calls behind the bus. The program uses linux_i2c_dev(); tests put a recording fake
// in its place, which answers from a simulated chip.
class I2cDevSystem {
 public:
  virtual ~I2cDevSystem() = default;
  // A file descriptor, or -errno.
  virtual int oeffnen(const std::filesystem::path& geraet) = 0;
  virtual void schliessen(int fd) = 0;
  // I2C_FUNCS: 0 with the adapter's functionality bits, or -errno.
  virtual int funktionen(int fd, unsigned long& bits) = 0;
  // I2C_RDWR with these messages: 0 or -errno.
  virtual int uebertragen(int fd, std::span<i2c_msg> messages) = 0;
  // stat, links followed: 0 with the device number of the character device geraet, -ENODEV for
  // a file that is none, or -errno.
  virtual int geraetenummer(const std::filesystem::path& geraet, dev_t& nummer) = 0;
};

std::shared_ptr<I2cDevSystem> linux_i2c_dev();

// The character devices of i2c-dev: major 89, the minor the bus's number.
inline constexpr unsigned kI2cMajor = 89;
// The bus "i2c-N" that the device geraet is, told by its device number whatever its path says
// (/dev/i2c-7, udev's /dev/char/89:7, a link); empty where it is no i2c-dev device.
std::string i2c_bus_von(I2cDevSystem& sys, const std::filesystem::path& geraet);

// What an adapter takes in one message. I2C_RDWR itself takes 8192 bytes; a few adapters take
// less. Some take no write and read joined by a repeated start at all (the CP2112 of the first
// revision, the MCP2221 beyond a short one): a write-then-read refused even for one byte read is
// sent as the word address alone, with its stop, and a read from the chip's current address. The
// name the kernel gives them in /sys/class/i2c-dev/i2c-N/name is a first guess; the bus learns the
// rest from the answers (a message too long is refused with EOPNOTSUPP by the kernel's quirk check,
// with EINVAL by hid-cp2112 and others).
struct I2cGrenzen {
  std::size_t write = 8192;
  std::size_t read = 8192;
};
I2cGrenzen i2c_grenzen(std::string_view adapter_name);
// The adapter's name as the kernel gives it in sys_dir/i2c-N/name, empty when there is none.
std::string i2c_adapter_name(const std::filesystem::path& sys_dir, std::string_view bus);

class I2cDevBus final : public Bus {
 public:
  static constexpr const char* kSysVerzeichnis = "/sys/class/i2c-dev";

  // The device is opened at the first probe and kept until the end; sys_dir holds the adapter
  // names.
  I2cDevBus(std::filesystem::path geraet, Clock& clock,
            std::shared_ptr<I2cDevSystem> sys = linux_i2c_dev(),
            std::filesystem::path sys_dir = kSysVerzeichnis);
  ~I2cDevBus() override;
  I2cDevBus(const I2cDevBus&) = delete;
  I2cDevBus& operator=(const I2cDevBus&) = delete;

  BusResult probe() override;
  BusResult transfer(std::span<const I2cMessage> messages) override;
  std::size_t max_write() const override { return grenzen_.write; }
  std::size_t max_read() const override { return grenzen_.read; }
  bool zero_length_writes() const override { return quick_; }
  // Refused: the kernel sets the bus clock (device tree or the adapter driver's parameters).
  bool set_speed(int khz, std::string& fehler) override;
  Clock& clock() override { return clock_; }
  std::string notiz_abholen() override { return std::exchange(notiz_, {}); }

 protected:
  // A chip in its write cycle leaves its address unacknowledged, and not every driver says so by
  // ENXIO: hid-cp2112 answers ETIMEDOUT, hid-ft260 and the bit-banging algorithm EIO. As the
  // kernel's own at24 driver does, the poll takes any failure for a busy chip until its time is
  // up.
  bool busy_while_polling(const BusResult& r) const override {
    return r.kind == BusResult::Kind::Failed;
  }

 private:
  // After EOPNOTSUPP or EINVAL: the longest message was too long for the adapter. The result
  // names its length; zu_lang with its direction's limit halved, not where it was one byte.
  // nullopt where every message was empty: not a question of length.
  std::optional<BusResult> kuerzen(std::span<const I2cMessage> messages, int fehlernummer);
  // I2C_RDWR with these messages: 0 or -errno.
  int senden(std::span<const I2cMessage> messages);
  // What the answer r (-errno) to these messages means.
  BusResult auswerten(std::span<const I2cMessage> messages, int r);
  // A write-then-read as two transactions: the write, its stop, a current-address read.
  BusResult getrennt(std::span<const I2cMessage> messages);

  std::filesystem::path geraet_;
  Clock& clock_;
  std::shared_ptr<I2cDevSystem> sys_;
  std::filesystem::path sys_dir_;
  int fd_ = -1;
  I2cGrenzen grenzen_;
  I2cGrenzen grenzen_name_;  // as the adapter's name gives them, before anything was learnt
  bool quick_ = true;
  bool getrennt_ = false;  // write-then-read goes as two transactions
  std::string notiz_;
};

}  // namespace zub
