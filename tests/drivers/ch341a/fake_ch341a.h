// SPDX-License-Identifier: GPL-3.0-or-later
// A CH341A on the USB as the bus meets it through libusb, with the simulated chip at its I2C
// side. It answers from the same chip model as the simulated parallel-port adapter, advances the
// virtual clock by the time the USB and the bytes on the wire take, and records the packets the
// bus sent. It is strict: what a real CH341A would not take is noted as a violation.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "drivers/ch341a/ch341a_bus.h"
#include "sim/simulated_chip.h"
#include "tests/drivers/wire_time.h"

namespace zub::test {

// A CH341A in I2C mode on the USB (and what else the tests plug in), speaking the command stream
// of bus/ch341a_bus.h: every 32-byte USB packet of a transfer out is a command packet of its own
// (END ends it early, the rest is not looked at), the answers come back as one stream on the in
// endpoint.
//
// What a real one costs, on the virtual clock: a bulk transfer waits for the host's schedule,
// usb_takt (a millisecond on a full-speed bus) from the moment it was queued, so transfers
// queued together overlap; a transfer out reaches the adapter after its wait and after the one
// before it; the adapter works its commands one after the other on its own time (a byte and its
// acknowledge nine clock periods at the clock set, a start or a stop one, US and MS as long as
// they say); a transfer in ends when it was scheduled and its answers are there. Waiting for a
// transfer moves the clock to its end.
class FakeCh341a final : public UsbSystem {
 public:
  FakeCh341a(SimulatedChip& chip, VirtualClock& clock) : chip_(chip), clock_(clock) {}

  std::vector<UsbGeraet> geraete_liste{{1, 5, kWchVendor, kCh341aI2c}};
  int liste_fehler = 0;
  int oeffnen_fehler = 0;
  int belegen_fehler = 0;
  bool kaputt = false;  // every transfer queued from now on fails with bulk_fehler
  int fehler_bei = -1;  // the transfer of this number (counted from 0) fails with bulk_fehler
  int bulk_fehler = LIBUSB_ERROR_IO;
  // The byte at this place after a start (0: the device address) is not acknowledged: the chip
  // lets go of the bus there, as one losing its supply would.
  int nack_bei = -1;
  Clock::duration usb_takt = std::chrono::milliseconds(1);
  std::vector<std::string> log;              // open, claim, release, close, cancel N
  std::vector<std::vector<uint8_t>> pakete;  // every command packet the adapter took, up to END
  std::vector<std::string> transfers;        // every bulk transfer queued: "OUT n" or "IN n"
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
    for (const Transfer& t : queue_)
      if (!t.abgeholt) verstoesse.push_back("interface released with a transfer still queued");
    log.push_back("release " + std::to_string(nummer));
  }
  int abschicken(int, uint8_t endpoint, std::span<uint8_t> daten) override {
    if (kaputt) return bulk_fehler;
    if (endpoint != Ch341aBus::kEndpointOut && endpoint != Ch341aBus::kEndpointIn) {
      verstoesse.push_back("endpoint " + std::to_string(endpoint));
      return LIBUSB_ERROR_PIPE;
    }
    transfers.push_back((endpoint == Ch341aBus::kEndpointOut ? "OUT " : "IN ") +
                        std::to_string(daten.size()));
    queue_.push_back({endpoint, daten, clock_.now()});
    return static_cast<int>(queue_.size() - 1);
  }
  int abwarten(int nummer) override {
    if (nummer < 0 || static_cast<std::size_t>(nummer) >= queue_.size() ||
        queue_[static_cast<std::size_t>(nummer)].abgeholt) {
      verstoesse.push_back("waited for transfer " + std::to_string(nummer) +
                           " twice or never queued");
      return LIBUSB_ERROR_NOT_FOUND;
    }
    while (bearbeitet_ <= static_cast<std::size_t>(nummer))
      bearbeiten(queue_[bearbeitet_++]);
    Transfer& t = queue_[static_cast<std::size_t>(nummer)];
    t.abgeholt = true;
    clock_.wait_until(t.ende);
    return t.ergebnis;
  }
  void abbrechen(int nummer) override {
    log.push_back("cancel " + std::to_string(nummer));
    // One the adapter has not yet been given never reaches it.
    if (static_cast<std::size_t>(nummer) >= bearbeitet_)
      queue_[static_cast<std::size_t>(nummer)].abgebrochen = true;
  }

 private:
  struct Transfer {
    uint8_t endpoint = 0;
    std::span<uint8_t> daten;
    Clock::duration geschickt{0};
    bool abgebrochen = false;
    bool abgeholt = false;
    Clock::duration ende{0};
    int ergebnis = 0;
  };

  Clock::duration takt_periode() const {
    return std::chrono::nanoseconds(1'000'000 / (khz ? khz : 100));
  }
  void vergehen(int bytes) { t_ += bytes * byte_zeit(khz ? khz : 100); }

  void bearbeiten(Transfer& t) {
    const Clock::duration geplant = t.geschickt + usb_takt;
    const auto nummer = static_cast<int>(&t - queue_.data());
    if (t.abgebrochen) {
      t.ergebnis = LIBUSB_ERROR_INTERRUPTED;
      t.ende = t.geschickt;
      return;
    }
    if (nummer == fehler_bei) {
      t.ergebnis = bulk_fehler;
      t.ende = geplant;
      return;
    }
    if (t.endpoint == Ch341aBus::kEndpointOut) {
      zugestellt_ = std::max(geplant, zugestellt_);
      t_ = std::max(t_, zugestellt_);
      for (std::size_t i = 0; i < t.daten.size(); i += Ch341aBus::kPaket)
        paket(t.daten.subspan(i, std::min(Ch341aBus::kPaket, t.daten.size() - i)));
      t.ergebnis = static_cast<int>(t.daten.size());
      t.ende = zugestellt_;
      return;
    }
    if (antwort_.empty()) {
      // Nothing to answer: libusb gives up after the bus's timeout.
      verstoesse.push_back("transfer in without answers");
      t.ergebnis = LIBUSB_ERROR_TIMEOUT;
      t.ende = t.geschickt + std::chrono::seconds(1);
      return;
    }
    const std::size_t n = std::min(t.daten.size(), antwort_.size());
    Clock::duration da = geplant;
    for (std::size_t i = 0; i < n; ++i) {
      t.daten[i] = antwort_.front().first;
      da = std::max(da, antwort_.front().second);
      antwort_.pop_front();
    }
    t.ergebnis = static_cast<int>(n);
    t.ende = da;
  }

  void antworten(uint8_t byte) { antwort_.emplace_back(byte, t_); }

  void paket(std::span<const uint8_t> p) {
    if (p.empty() || p[0] != 0xAA) {
      verstoesse.push_back("packet without the stream command");
      return;
    }
    std::size_t gezaehlt = 0;
    for (std::size_t i = 1; i < p.size();) {
      const uint8_t c = p[i++];
      if (c == 0x00) {
        pakete.emplace_back(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(i));
        if (gezaehlt > Ch341aBus::kPaket) verstoesse.push_back("more than 32 answers");
        return;
      }
      if (c == 0x74) {
        t_ += takt_periode();
        hoert_ = chip_.start(t_);
        nach_start_ = 0;
      } else if (c == 0x75) {
        t_ += takt_periode();
        chip_.stop(t_);
        hoert_ = false;
      } else if (c == 0x80) {
        if (i >= p.size()) {
          verstoesse.push_back("OUT without its byte");
          return;
        }
        const uint8_t b = p[i++];
        vergehen(1);
        if (nach_start_++ == nack_bei) hoert_ = false;
        const bool ack = hoert_ && chip_.receive(b);
        if (!ack) hoert_ = false;  // the chip waits for the next start
        antworten(ack ? 0x00 : 0x80);
        ++gezaehlt;
      } else if ((c & 0xE0) == 0xC0) {
        const int n = c & 0x1F;
        for (int k = 0; k < (n ? n : 1); ++k) {
          std::optional<uint8_t> b;
          if (hoert_ && chip_.reading()) b = chip_.transmit();
          vergehen(1);
          antworten(b.value_or(0xFF));
          ++gezaehlt;
        }
        // After the byte it did not acknowledge the chip lets go of the line.
        if (n == 0) hoert_ = false;
      } else if ((c & 0xFC) == 0x60) {
        constexpr int kTakt[] = {20, 100, 400, 750};
        khz = kTakt[c & 3];
      } else if ((c & 0xF0) == 0x40) {
        t_ += std::chrono::microseconds(c & 0x0F);
      } else if ((c & 0xF0) == 0x50) {
        t_ += std::chrono::milliseconds(c & 0x0F);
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
  int nach_start_ = 0;
  std::vector<Transfer> queue_;
  std::size_t bearbeitet_ = 0;
  Clock::duration zugestellt_{0};  // when the last transfer out reached the adapter
  Clock::duration t_{0};           // the adapter's time: when its last command ended
  std::deque<std::pair<uint8_t, Clock::duration>> antwort_;  // answers and when each was there
};

}  // namespace zub::test
