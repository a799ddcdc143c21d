// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's i2c-dev as the bus meets it, with the simulated chip at its I2C side. It answers at
// transaction level from the same chip model as the simulated parallel-port adapter, advances
// the virtual clock by the time the bytes take on the wire, and records the i2c_msg arrays of
// I2C_RDWR. It is strict: what the kernel or an adapter driver would refuse is refused.
#pragma once

#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "common/clock.h"
#include "drivers/i2c/i2c_dev_bus.h"
#include "sim/simulated_chip.h"
#include "tests/drivers/wire_time.h"

namespace zub::test {

// An i2c_msg as the kernel got it; the bytes written, or for a read the bytes it returned.
struct Msg {
  uint16_t addr = 0;
  uint16_t flags = 0;
  uint16_t len = 0;
  std::vector<uint8_t> daten;
  bool operator==(const Msg&) const = default;
};
inline void PrintTo(const Msg& m, std::ostream* os) {
  *os << "{addr 0x" << std::hex << m.addr << " flags " << m.flags << std::dec << " len " << m.len
      << " [";
  for (uint8_t b : m.daten)
    *os << ' ' << std::hex << int{b} << std::dec;
  *os << " ]}";
}

class FakeI2cDev final : public I2cDevSystem {
 public:
  FakeI2cDev(SimulatedChip& chip, VirtualClock& clock) : chip_(chip), clock_(clock) {}

  std::vector<std::string> log;               // open, funcs, close
  std::map<std::string, int> oeffnen_fehler;  // path -> errno
  int funcs_fehler = 0;
  // What the i2c-algo-bit adapters report: plain I2C and the SMBus emulated on it.
  unsigned long funcs = I2C_FUNC_I2C | I2C_FUNC_SMBUS_EMUL;
  bool keine_leeren = false;  // refuses messages of no bytes whatever funcs says
  int nack_errno = ENXIO;     // the answer to a byte nobody acknowledged
  int transfer_fehler = 0;    // every I2C_RDWR fails with this errno
  std::size_t fehler_ab = 0;  // transfer_fehler from this I2C_RDWR on (0: the first)
  int khz = 100;
  // A driver's limit on the bytes of one message (0: none) and its answer to a longer one: the
  // kernel's quirk check gives EOPNOTSUPP, hid-cp2112 and others EINVAL. Nothing reaches the bus.
  std::size_t grenze = 0;
  int grenze_errno = EOPNOTSUPP;
  // A driver that takes one message per transfer only (the kernel's quirk I2C_AQ_NO_COMB gives
  // EOPNOTSUPP, hid-cp2112 of the first revision EINVAL): more are refused with this errno.
  int kombiniert_errno = 0;
  std::vector<std::vector<Msg>> transfers;
  // The device numbers of paths as stat gives them, links followed; besides these /dev/i2c-N and
  // udev's /dev/char/89:N are bus N, and every other path is missing.
  std::map<std::string, dev_t> knoten;

  int geraetenummer(const std::filesystem::path& geraet, dev_t& nummer) override {
    if (auto it = knoten.find(geraet.string()); it != knoten.end()) {
      nummer = it->second;
      return 0;
    }
    const std::string p = geraet.string();
    unsigned major_nr = 0, minor_nr = 0;
    char rest = 0;
    if (std::sscanf(p.c_str(), "/dev/i2c-%u%c", &minor_nr, &rest) == 1 ||
        (std::sscanf(p.c_str(), "/dev/char/%u:%u%c", &major_nr, &minor_nr, &rest) == 2 &&
         major_nr == kI2cMajor)) {
      nummer = makedev(kI2cMajor, minor_nr);
      return 0;
    }
    return -ENOENT;
  }

  int oeffnen(const std::filesystem::path& geraet) override {
    log.push_back("open " + geraet.string());
    if (auto it = oeffnen_fehler.find(geraet.string()); it != oeffnen_fehler.end())
      return -it->second;
    return 3;
  }
  void schliessen(int fd) override { log.push_back("close " + std::to_string(fd)); }
  int funktionen(int fd, unsigned long& bits) override {
    log.push_back("funcs " + std::to_string(fd));
    if (funcs_fehler) return -funcs_fehler;
    bits = funcs;
    return 0;
  }
  int uebertragen(int, std::span<i2c_msg> msgs) override {
    std::vector<Msg>& t = transfers.emplace_back();
    for (const i2c_msg& m : msgs)
      t.push_back({m.addr, m.flags, m.len,
                   (m.flags & I2C_M_RD) ? std::vector<uint8_t>{}
                                        : std::vector<uint8_t>(m.buf, m.buf + m.len)});
    // What drivers/i2c/i2c-dev.c refuses before the adapter sees anything.
    if (msgs.empty() || msgs.size() > I2C_RDWR_IOCTL_MAX_MSGS) return -EINVAL;
    for (const i2c_msg& m : msgs)
      if (m.len > 8192) return -EINVAL;
    if (kombiniert_errno && msgs.size() > 1) return -kombiniert_errno;
    for (const i2c_msg& m : msgs)
      if (grenze && m.len > grenze) return -grenze_errno;
    if (transfer_fehler && transfers.size() > fehler_ab) return -transfer_fehler;
    for (std::size_t k = 0; k < msgs.size(); ++k) {
      const i2c_msg& m = msgs[k];
      // An adapter without the quick command cannot send an address without data.
      if (m.len == 0 && (keine_leeren || (funcs & I2C_FUNC_SMBUS_QUICK) == 0))
        return ende(-EOPNOTSUPP);
      const bool rd = (m.flags & I2C_M_RD) != 0;
      const bool hoert = chip_.start(clock_.now());
      vergehen(1);
      if (!hoert || !chip_.receive(static_cast<uint8_t>((m.addr << 1) | (rd ? 1 : 0))))
        return ende(-nack_errno);
      for (uint16_t i = 0; i < m.len; ++i) {
        vergehen(1);
        if (rd) {
          m.buf[i] = chip_.transmit().value_or(0xFF);
          t[k].daten.push_back(m.buf[i]);
        } else if (!chip_.receive(m.buf[i])) {
          return ende(-nack_errno);
        }
      }
    }
    return ende(0);
  }

 private:
  void vergehen(int bytes) { clock_.advance(bytes * byte_zeit(khz)); }
  int ende(int ergebnis) {
    chip_.stop(clock_.now());
    return ergebnis;
  }

  SimulatedChip& chip_;
  VirtualClock& clock_;
};

}  // namespace zub::test
