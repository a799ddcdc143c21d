// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/bus.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/message.h"

namespace zub {

BusResult Bus::poll(uint8_t address) {
  // A current-address read of one byte answers alike; the reads and writes that follow set
  // their address anyway.
  uint8_t byte = 0;
  const bool lesen = !zero_length_writes();
  const std::array<I2cMessage, 1> m{
      {{address, lesen, lesen ? std::span<uint8_t>(&byte, 1) : std::span<uint8_t>()}}};
  return transfer(m);
}

bool Bus::set_speed(int, std::string& fehler) {
  fehler = tr("--speed: der Takt dieses Adapters lässt sich nicht einstellen");
  return false;
}

BusResult Bus::write_and_poll(std::span<const I2cMessage> write, uint8_t address,
                              const WritePoll& plan) {
  Clock& uhr = clock();
  if (!write.empty()) {
    if (BusResult r = transfer(write); !r.ok()) return r;
  }
  // No chip ends its cycle at once: a first poll right after the stop would only be refused.
  const Clock::duration beginn = uhr.now();
  const Clock::duration ende = beginn + plan.timeout;
  Clock::duration naechste = write.empty() ? beginn : beginn + plan.spacing;
  for (;;) {
    uhr.wait_until(naechste);
    const bool zuletzt = uhr.now() >= ende;
    BusResult r = poll(address);
    const bool besetzt = r.kind == BusResult::Kind::NoAckDevice;
    if (!besetzt && !busy_while_polling(r)) return r;
    if (zuletzt) {
      // Still failing when the time is up: the adapter's reason, where it gave one.
      if (besetzt) r.kind = BusResult::Kind::TimedOut;
      return r;
    }
    naechste = std::min(uhr.now() + plan.spacing, ende);
  }
}

}  // namespace zub
