// SPDX-License-Identifier: GPL-3.0-or-later
// A bus of whole transactions that answers from the simulated chip model, as an adapter that
// moves messages (not bits) would: each message's address byte and data bytes go to the chip
// with their acknowledge, a stop ends the transfer on every path. Every transfer is kept as text
// for assertions: "W A0 05 41 42" a write message (address byte, then data), "R A1 2" a read of
// two bytes, "-" before a byte that was not acknowledged.
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bus/bus.h"
#include "common/clock.h"
#include "sim/simulated_chip.h"

namespace zub::test {

class ModellBus final : public Bus {
 public:
  // Each byte costs the time of its nine clocks at 100 kHz on clock.
  ModellBus(SimulatedChip& chip, VirtualClock& clock) : chip_(chip), clock_(clock) {}

  BusResult probe() override { return probe_; }
  BusResult transfer(std::span<const I2cMessage> messages) override {
    std::string text;
    BusResult r;
    for (std::size_t m = 0; m < messages.size() && r.ok(); ++m) {
      const I2cMessage& msg = messages[m];
      r.message = static_cast<int>(m);
      const bool hoert = chip_.start(clock_.now());
      const auto adresse = static_cast<uint8_t>(msg.address << 1 | (msg.read ? 1 : 0));
      if (!text.empty()) text += " | ";
      text += msg.read ? "R " : "W ";
      if (!byte(hoert && chip_.receive(adresse), adresse, text)) {
        r.kind = BusResult::Kind::NoAckDevice;
        break;
      }
      if (msg.read) {
        text += " " + std::to_string(msg.data.size());
        for (uint8_t& b : msg.data) {
          tick();
          b = chip_.transmit().value_or(0xFF);
        }
        continue;
      }
      for (std::size_t i = 0; i < msg.data.size(); ++i)
        if (!byte(chip_.receive(msg.data[i]), msg.data[i], text)) {
          r.kind = BusResult::Kind::NoAckData;
          r.byte = static_cast<int>(i);
          break;
        }
    }
    chip_.stop(clock_.now());
    verlauf.push_back(text);
    return r;
  }
  std::size_t max_write() const override { return max_write_; }
  std::size_t max_read() const override { return max_read_; }
  bool zero_length_writes() const override { return quick_; }
  Clock& clock() override { return clock_; }

  std::vector<std::string> verlauf;
  BusResult probe_;
  std::size_t max_write_ = 1u << 16;
  std::size_t max_read_ = 1u << 16;
  bool quick_ = true;  // false: an adapter that sends no write of no data

 private:
  void tick() { clock_.advance(std::chrono::microseconds(90)); }
  bool byte(bool ack, uint8_t b, std::string& text) {
    tick();
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s%02X", ack ? "" : "-", b);
    if (text.size() > 2 && text.back() != ' ') text += ' ';
    text += hex;
    return ack;
  }

  SimulatedChip& chip_;
  VirtualClock& clock_;
};

}  // namespace zub::test
