// SPDX-License-Identifier: GPL-3.0-or-later
// The byte walk of the window: probe, bus primitives and the two byte transactions, bit-banged
// through the port registers with busy waits.
#pragma once

#include <cstdint>

#include "bus/bus.h"
#include "common/clock.h"
#include "ports/adapter_lines.h"
#include "ports/parallel_port_state.h"
#include "ports/port.h"

namespace zub {

class ByteWalk {
 public:
  ByteWalk(ParallelPortState& zustand, Port& port, Clock& clock)
      : zustand_(zustand), lines_(port, zustand, clock), clock_(clock) {}

  // Sets the register addresses from Port_Adresse and probes the adapter; false where the status
  // byte does not follow the data line: no adapter there ("Brenner nicht gefunden !").
  bool Programmer_Pruefen();
  // One byte write with acknowledge polling; failed() tells whether the chip gave up on it
  // ("IC antwortet nicht !"), with the clock high and the data line released.
  void Byte_Schreiben(int32_t Adresse, uint8_t A10, uint8_t A9, uint8_t A8, uint8_t Wert);
  // One random read; on failure 0, and failed() tells so.
  uint8_t Byte_Lesen(int32_t Adresse, uint8_t A10, uint8_t A9, uint8_t A8);
  // Whether the last Byte_Schreiben or Byte_Lesen failed; the caller shows or says it.
  bool failed() const { return failed_; }
  // Busy wait of n microseconds on the clock.
  void Warte_Mikrosekunden(int32_t n);
  // What the error windows do when they become active: clock low, then data line released.
  void put_lines_at_rest();

  // What the chip did not acknowledge at the last byte that failed: the device address
  // (of the write or of the read after the repeated start), or the data byte of a write.
  const BusResult& letzter_fehler() const { return letzter_fehler_; }

  // Sum of the waits asked for since construction (the nominal bus time), for the benchmark.
  Clock::duration nominal_wait() const { return nominal_; }

 private:
  friend struct ByteWalkAccess;  // the tests' view of the primitives

  void Start_Bedingung();
  void Bit_Senden(uint8_t bit);
  void send_byte(uint32_t zahl);  // bits 7 to 0
  void send_device_address(uint8_t A10, uint8_t A9, uint8_t A8, uint8_t rw);
  void Quittung_Freigeben();
  bool Quittung_Pruefen();
  void Quittungstakt_Low();
  uint8_t Bit_Empfangen();
  void Ruhezustand();

  const ParallelPortState& zustand_;
  AdapterLines lines_;
  Clock& clock_;
  bool failed_ = false;
  void not_acknowledged(BusResult::Kind was);

  Clock::duration nominal_{0};
  BusResult letzter_fehler_;
};

}  // namespace zub
