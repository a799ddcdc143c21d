// SPDX-License-Identifier: GPL-3.0-or-later
// A 24-series chip on a bus: a run of bytes written or read at an address, and the wait for the
// end of a write cycle. The chip row says how an address travels (block bits in the device
// address, one or two word address bytes) and how large a page is.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "bus/bus.h"
#include "chips/ic_typen.h"
#include "common/clock.h"

namespace zub {

class ChipBus {
 public:
  // device_code: bits 7..4 of the device address (1010 for every 24-series part as shipped).
  // page_size 0 takes the row's. chip_select: the levels of A2 A1 A0 (see chip_adresse).
  ChipBus(Bus& bus, const IcTyp& typ, uint8_t device_code, int page_size = 0,
          uint8_t chip_select = 0);
  ChipBus(Bus& bus, const ChipSpec& chip)
      : ChipBus(bus, chip.row(), chip.device_code, chip.page_size, chip.chip_select) {}

  const IcTyp& typ() const { return typ_; }
  int page_size() const { return page_size_; }
  Bus& bus() { return bus_; }

  // One write transaction: device address, word address, data, stop. The run must lie within
  // one page (the chip would roll over to the page's start).
  BusResult write(uint32_t address, std::span<const uint8_t> data);
  // The same write and the wait for its write cycle, as the adapter does it best (one USB
  // stream on the CH341A).
  BusResult write_waited(uint32_t address, std::span<const uint8_t> data,
                         Clock::duration timeout = std::chrono::milliseconds(25));
  // Sequential reads: the word address, a repeated start, the bytes, the last one not
  // acknowledged, a stop; one transaction per 256-byte block (where the block bits change) and
  // per the adapter's largest read.
  // then_bytes > 0: the read that follows (at then_address), which an adapter that keeps
  // transfers in flight queues while this one runs.
  BusResult read(uint32_t address, std::span<uint8_t> out, uint32_t then_address = 0,
                 std::size_t then_bytes = 0);
  // Acknowledge polling after a write: the device address at once, then spaced, until the chip
  // answers, for at most timeout.
  BusResult wait_ready(uint32_t address, Clock::duration timeout = std::chrono::milliseconds(25));
  // One poll of the device address: whether the chip answers now. A sequential read cannot tell
  // a chip that stopped driving the line from bytes of 0xFF; the chip's answer after it can.
  BusResult present(uint32_t address);
  // The bytes from address to the end of its page.
  uint32_t page_rest(uint32_t address) const;

 private:
  // The write message of a run at address: the device address, the word address, the data.
  struct Schreiben;
  Bus& bus_;
  IcTyp typ_;
  uint8_t device_code_;
  int page_size_;
  uint8_t chip_select_;
};

// The German text of a failed result for messages (the address in hexadecimal where it helps).
std::string beschreibung(const BusResult& r);

}  // namespace zub
