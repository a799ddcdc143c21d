// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's i2c-dev and a CH341A on the USB, as the buses meet them, both with the simulated
// chip at their I2C side. They answer at transaction level from the same chip model as the
// simulated parallel-port adapter, advance the virtual clock by the time the bytes take on the
// wire, and record what the bus sent: the i2c_msg arrays of I2C_RDWR, the CH341A's packets.
// Both are strict: what the real thing would refuse is refused or noted as a violation.
#pragma once

#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bus/ch341a_bus.h"
#include "bus/i2c_dev_bus.h"
#include "common/clock.h"
#include "sim/simulated_chip.h"

namespace zub::test {

// One byte and its acknowledge: nine clock periods.
inline Clock::duration byte_zeit(int khz) {
  return std::chrono::nanoseconds(9 * 1'000'000 / khz);
}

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
  std::vector<std::vector<Msg>> transfers;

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

// A CH341A in I2C mode on the USB (and what else the tests plug in), speaking the command stream
// of bus/ch341a_bus.h.
class FakeCh341a final : public UsbSystem {
 public:
  FakeCh341a(SimulatedChip& chip, VirtualClock& clock) : chip_(chip), clock_(clock) {}

  std::vector<UsbGeraet> geraete_liste{{1, 5, kWchVendor, kCh341aI2c}};
  int liste_fehler = 0;
  int oeffnen_fehler = 0;
  int belegen_fehler = 0;
  bool kaputt = false;  // every bulk transfer fails with bulk_fehler
  int bulk_fehler = LIBUSB_ERROR_IO;
  std::vector<std::string> log;              // open, claim, release, close
  std::vector<std::vector<uint8_t>> pakete;  // every packet to the out endpoint
  std::vector<std::string> verstoesse;       // what a real CH341A would not take
  int khz = 0;                               // the clock the bus set

  int geraete(std::vector<UsbGeraet>& liste) override {
    if (liste_fehler) return liste_fehler;
    liste = geraete_liste;
    return 0;
  }
  int oeffnen(const UsbGeraet& g) override {
    log.push_back("open " + usb_ort(g.bus, g.adresse));
    if (g.product != kCh341aI2c) verstoesse.push_back("opened a device that is no CH341A");
    return oeffnen_fehler ? oeffnen_fehler : 7;
  }
  void schliessen(int h) override { log.push_back("close " + std::to_string(h)); }
  int interface_belegen(int, int nummer) override {
    log.push_back("claim " + std::to_string(nummer));
    return belegen_fehler;
  }
  void interface_freigeben(int, int nummer) override {
    log.push_back("release " + std::to_string(nummer));
  }
  int bulk(int, uint8_t endpoint, std::span<uint8_t> daten) override {
    if (kaputt) return bulk_fehler;
    if (endpoint == Ch341aBus::kEndpointOut) {
      pakete.emplace_back(daten.begin(), daten.end());
      paket(daten);
      return static_cast<int>(daten.size());
    }
    if (endpoint != Ch341aBus::kEndpointIn) {
      verstoesse.push_back("endpoint " + std::to_string(endpoint));
      return LIBUSB_ERROR_PIPE;
    }
    if (antwort_.empty()) return LIBUSB_ERROR_TIMEOUT;
    const std::size_t n = std::min(daten.size(), antwort_.size());
    for (std::size_t i = 0; i < n; ++i) {
      daten[i] = antwort_.front();
      antwort_.pop_front();
    }
    return static_cast<int>(n);
  }

 private:
  void vergehen(int bytes) { clock_.advance(bytes * byte_zeit(khz ? khz : 100)); }

  void paket(std::span<const uint8_t> p) {
    if (p.size() > Ch341aBus::kPaket) verstoesse.push_back("packet of more than 32 bytes");
    if (p.empty() || p[0] != 0xAA) {
      verstoesse.push_back("packet without the stream command");
      return;
    }
    std::size_t antworten = 0;
    for (std::size_t i = 1; i < p.size();) {
      const uint8_t c = p[i++];
      if (c == 0x00) {
        if (i != p.size()) verstoesse.push_back("bytes after END");
        if (antworten > Ch341aBus::kPaket) verstoesse.push_back("more than 32 answers");
        return;
      }
      if (c == 0x74) {
        hoert_ = chip_.start(clock_.now());
        vergehen(1);
      } else if (c == 0x75) {
        chip_.stop(clock_.now());
        hoert_ = false;
        vergehen(1);
      } else if (c == 0x80) {
        if (i >= p.size()) {
          verstoesse.push_back("OUT without its byte");
          return;
        }
        const uint8_t b = p[i++];
        const bool ack = hoert_ && chip_.receive(b);
        if (!ack) hoert_ = false;  // the chip waits for the next start
        antwort_.push_back(ack ? 0x00 : 0x80);
        ++antworten;
        vergehen(1);
      } else if ((c & 0xE0) == 0xC0) {
        const int n = c & 0x1F;
        for (int k = 0; k < (n ? n : 1); ++k) {
          std::optional<uint8_t> b;
          if (hoert_ && chip_.reading()) b = chip_.transmit();
          antwort_.push_back(b.value_or(0xFF));
          ++antworten;
          vergehen(1);
        }
        // After the byte it did not acknowledge the chip lets go of the line.
        if (n == 0) hoert_ = false;
      } else if ((c & 0xFC) == 0x60) {
        constexpr int kTakt[] = {20, 100, 400, 750};
        khz = kTakt[c & 3];
      } else {
        verstoesse.push_back("unknown sub-command " + std::to_string(c));
        return;
      }
    }
    verstoesse.push_back("packet without END");
  }

  SimulatedChip& chip_;
  VirtualClock& clock_;
  bool hoert_ = false;
  std::deque<uint8_t> antwort_;
};

}  // namespace zub::test
