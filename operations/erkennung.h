// SPDX-License-Identifier: GPL-3.0-or-later
// Which chip is in the socket, found by reading alone: which addresses of the bus answer, whether
// the chip takes one or two word-address bytes, and from where its content repeats or its
// addresses fall silent (a chip ignores the address bits it does not have, so its cells appear
// again one chip size further on).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bus/bus.h"
#include "chips/ic_typen.h"
#include "common/modul.h"

namespace zub {

class Programmer;

// The seven-bit addresses from von to bis that acknowledge. A probe never writes a byte: the
// device address alone where the adapter sends a write of no data (the quick command), else a
// read of one byte, as i2cdetect chooses. fehler: an adapter fault that ended the scan (Done
// otherwise).
std::vector<uint8_t> bus_abtasten(Bus& bus, uint8_t von, uint8_t bis, BusResult& fehler);

// A random read of out.size() bytes in one transfer: the word address written in word_bytes bytes
// (1 or 2, high byte first), a repeated start, the read. device (seven bits) already holds the
// address bits a chip takes there; no write cycle is waited for and no page is split.
BusResult random_read(Bus& bus, uint8_t device, uint32_t word_address, int word_bytes,
                      std::span<uint8_t> out);

// What the answering addresses of a scan mean, one line each (the EEPROM range, an
// RTC beside it, ...).
std::vector<std::string> abtastung_deuten(const std::vector<uint8_t>& antworten);

struct Erkennung {
  BusResult bus;                         // not ok: no chip answers, or the adapter failed
  std::vector<uint8_t> antworten;        // addresses of the chip's group (0x50-0x57) that answer
  int word_bytes = 0;                    // 1 or 2; 0 where reading cannot tell
  std::vector<const IcTyp*> kandidaten;  // the types that fit what was read, smallest first
  std::string beleg;                     // the evidence

  bool sicher() const { return bus.ok() && kandidaten.size() == 1; }
};

// Reads a few short runs through both kinds of addressing and at the candidate sizes; writes
// nothing. device_code: bits 7..4 of the device address (1010); chip_select: the levels of A2 A1
// A0 on the types whose pins are address bits.
Erkennung chip_erkennen(Bus& bus, uint8_t device_code = 0xA, uint8_t chip_select = 0);

// Whether the chip reads as one value throughout its first bytes (a blank or erased chip), where
// reading can never be sure of its type: every size mirrors it. One random read of one address
// byte, which no chip takes as data. A chip that does not answer is not uniform.
bool gleichfoermig(Bus& bus, uint8_t device_code = 0xA);

// "24C16, sicher" / "unsicher: 24C01, 24C02 bleiben" and the like, for the evidence line.
std::string kandidaten_text(const std::vector<const IcTyp*>& kandidaten);

// The window's "Erkennen": the adapter's probe (NoAdapter with its reason where it fails), then
// the detection above with the settings' device code; reads only.
Erkennung detect_chip(Programmer& hardware, const ChipSpec& chip);

}  // namespace zub
