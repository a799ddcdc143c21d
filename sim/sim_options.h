// SPDX-License-Identifier: GPL-3.0-or-later
// Knobs of the simulated adapter and chip; users set them in the --port text
// ("sim:IMAGE,type=24C64,wp,page=4,twr=10,cs=N,nochip,noadapter,dead=N,socket",
// drivers/sim/sim_driver.cpp). The defaults are a healthy adapter with a ready chip.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chips/ic_typen.h"
#include "common/clock.h"

namespace zub {

struct SimOptions {
  bool adapter_present = true;  // false: nothing on the port, the status byte never changes
  bool chip_present = true;     // false: the adapter is there, the socket is empty
  // The chip serves this many bytes (data bytes accepted plus bytes sent out), then never
  // answers again: no acknowledge of its address, nothing driven.
  std::optional<int> dead_after_bytes;
  bool no_data_ack = false;      // the chip takes address and word address but never a data byte
  bool write_protected = false;  // WP pin high: every byte acknowledged, nothing stored
  // A socket: the chip is in it while its image file exists. Removing the file takes the chip
  // out; a file that appears, or another file under the name, is a new chip with that content,
  // write-protected when nobody may write the file.
  bool socket = false;
  // The levels of the chip-select pins A2 A1 A0 (bits 2..0) of a chip with two word address
  // bytes; its device address must carry them.
  uint8_t chip_select = 0;
  // type=NAME: the chip in the socket is of this type whatever the user names (a worn marking,
  // a counterfeit): its image has that type's size and never grows to another. nullptr: the type
  // the image's size tells, grown to the type chosen.
  const IcTyp* typ = nullptr;
  // The chip's real page size; unset: the page size of its type's row.
  std::optional<int> page_size;
  bool status_noise = false;  // another status input (bit 3, ERROR) toggles at every read
  Clock::duration write_cycle = std::chrono::milliseconds(5);
  // The status byte: status_idle, plus the adapter's SDA input bit while the wire is high.
  // Without an adapter the port reads that, whatever is written.
  uint8_t status_idle = 0x3F;
  // Bus events kept (the oldest are dropped beyond this); 0 keeps none.
  std::size_t trace_limit = 100000;
};

}  // namespace zub
