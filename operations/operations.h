// SPDX-License-Identifier: GPL-3.0-or-later
// Read and Burn: the whole chip, byte by byte, with the checks of the two error windows before
// every byte, progress and a yield per byte reported to the caller (the window's walk); and the
// operations of whole transactions: fast read, fast burn with verify, verify, erase.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "bus/bus.h"
#include "common/error_windows.h"
#include "common/fixed_bytes.h"
#include "common/modul.h"
#include "source/abbild.h"
#include "source/quelltext.h"

namespace zub {

class ChipBus;
class Hardware;
class Programmer;

// What the window (or the command line) does around the bytes.
class OperationHost {
 public:
  virtual ~OperationHost() = default;
  // The probe found the adapter: the Read sets its caption and the green bar here.
  virtual void begin() {}
  // Width of Shape_Fortschritt before the next byte, in layout units (0 to 4096).
  virtual void progress(double width) = 0;
  // Yield to the event loop once; false stops the command (the window is closing).
  virtual bool yield() = 0;
};

// A host without an event loop or a bar (the command line, the benchmark).
class StillerHost final : public OperationHost {
 public:
  void progress(double) override {}
  bool yield() override { return true; }
};

enum class Ergebnis {
  Fertig,          // every byte read or written
  KeinProgrammer,  // Fehler_Fenster visible after the probe
  IcFehler,        // IC_Fehler visible before a byte: stopped
  Abgebrochen,     // the host asked to stop
};

using Lese_Daten = FixedBytes<kMaxBytes + 1>;

// Probe, then read every byte of the chip type modul.IC_Typ (an unknown type as a 24C01) into
// daten (zero-filled first).
Ergebnis Chip_Lesen(Programmer& programmer, const ZUB_Modul& modul, ErrorWindows& fehler,
                    OperationHost& host, Lese_Daten& daten);

// Probe, then write every byte of the chip type modul.IC_Typ from daten.
Ergebnis Chip_Brennen(Programmer& programmer, const ZUB_Modul& modul, ErrorWindows& fehler,
                      OperationHost& host, const Brenn_Daten& daten);

// The same on the window's hardware: the walk for the types of one word address byte where the
// adapter has a programmer, else the fast read and burn, whose failures show the same error
// windows.
Ergebnis Chip_Lesen(Hardware& hardware, const ZUB_Modul& modul, ErrorWindows& fehler,
                    OperationHost& host, Lese_Daten& daten);
Ergebnis Chip_Brennen(Hardware& hardware, const ZUB_Modul& modul, ErrorWindows& fehler,
                      OperationHost& host, const Brenn_Daten& daten);

// What an operation of whole transactions ended with.
struct OperationResult {
  BusResult bus;  // not ok: the adapter or the chip failed, at address
  uint32_t address = 0;
  bool stopped = false;  // the host asked to stop
  // Verify: the bytes the chip does not hold, and the first of them.
  std::size_t differing = 0;
  uint32_t first = 0;
  uint8_t expected = 0;
  uint8_t found = 0;

  bool ok() const { return bus.ok() && !stopped && differing == 0; }
};

// The message of a verify that found differences: the first differing address in hexadecimal,
// the byte expected and the byte found, and how many bytes differ.
std::string pruef_meldung(const OperationResult& r);

// Sequential reads of the whole span from address 0, a transaction per 256-byte block, progress
// and a yield per block.
OperationResult fast_read(ChipBus& chip, OperationHost& host, std::span<uint8_t> out);
// Reads the chip back and compares it with image (from address 0), the whole chip or the ranges
// given.
OperationResult Chip_Pruefen(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image);
OperationResult Chip_Pruefen(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image,
                             std::span<const Bereich> bereiche);
// Page writes that never cross a page, each followed by acknowledge polling; with verify, the
// chip is read back, and the pages that differ are written again with half the page size, down to
// single bytes, and verified again: only what then still differs is reported.
OperationResult fast_burn(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image,
                          bool verify = true);
// The same for the ranges given only (a patch): nothing outside them is written.
OperationResult fast_burn(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image,
                          std::span<const Bereich> bereiche, bool verify);
// The window's check after a Burn, on its hardware: probe, then Chip_Pruefen of the type's bytes.
OperationResult Chip_Pruefen(Hardware& hardware, const ZUB_Modul& modul, OperationHost& host,
                             std::span<const uint8_t> image);

}  // namespace zub
