// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/bitbang_bus.h"

#include <algorithm>
#include <string>

#include "common/message.h"
#include "ports/wiring.h"

namespace zub {

BitBangBus::BitBangBus(ParallelPortState& zustand, Port& port, Clock& clock, const Port& backend)
    : zustand_(zustand), lines_(port, zustand, clock), clock_(clock), backend_(backend) {}

void BitBangBus::scl(bool high) {
  lines_.set_scl(high ? kZubAdapter.scl.mask : 0);
  scl_ = high;
  t_scl_ = clock_.now();
}

void BitBangBus::sda(bool high) {
  lines_.set_sda(high ? kZubAdapter.sda_out.mask : 0);
  sda_ = high;
  t_sda_ = clock_.now();
}

bool BitBangBus::sda_in() {
  return lines_.sda_high();
}

void BitBangBus::wait_from(Clock::duration edge, Clock::duration min) {
  clock_.wait_until(edge + min);
}

bool BitBangBus::set_speed(int khz, std::string& fehler) {
  return takt_pruefen(khz, fehler);
}

bool BitBangBus::takt_pruefen(int khz, std::string& fehler) {
  if (khz == 100) return true;
  fehler = fill(tr("--speed %s: der Parallelport-Adapter taktet den I²C-Bus nur mit 100 kHz "
                   "(Standard-Mode)"),
                {std::to_string(khz)});
  return false;
}

// The adapter's one probe, as the window's walk takes it; then the data line is released again.
BusResult BitBangBus::probe() {
  lines_.probe(zustand_.Port_Adresse);
  scl_ = false;
  sda_ = false;
  t_scl_ = t_sda_ = clock_.now();
  sda(true);
  // The data line must come back in its status bit: high when released, low when pulled.
  if (!lines_.sda_bit_follows()) return BusResult::no_adapter(backend_.hinweis());
  return {};
}

// leaves: clock low, data line low.
void BitBangBus::start() {
  if (!in_transfer_ && scl_ && sda_) {
    // An idle bus: both lines high since the last stop.
    wait_from(t_stop_, kStandardMode.buf);
  } else {
    // A repeated start, or the first after the probe: data line up while the clock is low, then
    // the clock.
    if (scl_) {
      wait_from(t_scl_, kStandardMode.high);
      scl(false);
    }
    if (!sda_) sda(true);
    clock_.wait_until(std::max(t_scl_ + kStandardMode.low, t_sda_ + kStandardMode.su_dat));
    scl(true);
    wait_from(t_scl_, kStandardMode.su_sta);
  }
  sda(false);
  wait_from(t_sda_, kStandardMode.hd_sta);
  scl(false);
  in_transfer_ = true;
}

// assert: clock low. leaves: both lines high, the bus free from now.
void BitBangBus::stop() {
  if (sda_) sda(false);
  clock_.wait_until(std::max(t_scl_ + kStandardMode.low, t_sda_ + kStandardMode.su_dat));
  scl(true);
  wait_from(t_scl_, kStandardMode.su_sto);
  sda(true);
  t_stop_ = t_sda_;
  in_transfer_ = false;
}

// assert: clock low. leaves: clock low, the data line holding the bit.
void BitBangBus::bit_out(bool bit) {
  if (sda_ != bit) sda(bit);
  clock_.wait_until(std::max(t_scl_ + kStandardMode.low, t_sda_ + kStandardMode.su_dat));
  scl(true);
  wait_from(t_scl_, kStandardMode.high);
  scl(false);
}

// assert: clock low. The line is read at the end of the clock's high time. leaves: clock low,
// data line released.
bool BitBangBus::bit_in() {
  if (!sda_) sda(true);
  clock_.wait_until(std::max(t_scl_ + kStandardMode.low, t_sda_ + kStandardMode.su_dat));
  scl(true);
  wait_from(t_scl_, kStandardMode.high);
  const bool bit = sda_in();
  scl(false);
  return bit;
}

bool BitBangBus::byte_out(uint8_t b) {
  for (int i = 7; i >= 0; --i)
    bit_out(((b >> i) & 1) != 0);
  return !bit_in();
}

uint8_t BitBangBus::byte_in(bool ack) {
  uint8_t b = 0;
  for (int i = 0; i < 8; ++i)
    b = static_cast<uint8_t>((b << 1) | (bit_in() ? 1 : 0));
  bit_out(!ack);
  return b;
}

BusResult BitBangBus::transfer(std::span<const I2cMessage> messages) {
  BusResult r;
  for (std::size_t m = 0; m < messages.size() && r.ok(); ++m) {
    const I2cMessage& msg = messages[m];
    r.message = static_cast<int>(m);
    start();
    if (!byte_out(static_cast<uint8_t>((msg.address << 1) | (msg.read ? 1 : 0)))) {
      r.kind = BusResult::Kind::NoAckDevice;
      break;
    }
    for (std::size_t i = 0; i < msg.data.size(); ++i) {
      if (msg.read) {
        msg.data[i] = byte_in(i + 1 < msg.data.size());
      } else if (!byte_out(msg.data[i])) {
        r.kind = BusResult::Kind::NoAckData;
        r.byte = static_cast<int>(i);
        break;
      }
    }
  }
  stop();
  return r;
}

}  // namespace zub
