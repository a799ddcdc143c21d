// Read and Burn: the whole chip, byte by byte, with the checks of the two error windows before
// every byte, progress and a yield per byte reported to the caller.
#pragma once

#include <array>
#include <cstdint>

#include "bus/programmer.h"
#include "source/quelltext.h"

namespace zub {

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

using Lese_Daten = std::array<uint8_t, kMaxBytes + 1>;

// Probe, then read every byte of the chip type modul.IC_Typ (an unknown type as a 24C01) into
// daten (zero-filled first).
Ergebnis Chip_Lesen(Programmer& programmer, const ZUB_Modul& modul, ErrorWindows& fehler,
                    OperationHost& host, Lese_Daten& daten);

// Probe, then write every byte of the chip type modul.IC_Typ from daten.
Ergebnis Chip_Brennen(Programmer& programmer, const ZUB_Modul& modul, ErrorWindows& fehler,
                      OperationHost& host, const Brenn_Daten& daten);

}  // namespace zub
