// SPDX-License-Identifier: GPL-3.0-or-later
// The two-wire bus as the window's Read and Burn walk it, bit-banged through the adapter's line
// operations (ports/adapter_lines.h): the registers are written whole (0 or 1, the line's bit),
// and the status byte is only ever compared whole with the two probe readings.
#include "bus/byte_walk.h"

#include <chrono>

#include "ports/wiring.h"

namespace zub {

namespace {

// Polls of the acknowledge waits.
constexpr int kPollsAdresseSchreiben = 4;  // per device-address attempt of a write
constexpr uint8_t kLetzterVersuch = 39;    // attempts of a write's device address
constexpr int kPollsDatenbyte = 9;         // the data byte of a write
constexpr uint8_t kPollsLesen = 10;        // shared by both device addresses of a read

}  // namespace

void ByteWalk::Warte_Mikrosekunden(int32_t n) {
  const Clock::duration dauer = std::chrono::microseconds(n);
  clock_.wait_until(clock_.now() + dauer);
  nominal_ += dauer;
}

void ByteWalk::not_acknowledged(BusResult::Kind was) {
  letzter_fehler_ = {};
  letzter_fehler_.kind = was;
  failed_ = true;
}

void ByteWalk::put_lines_at_rest() {
  lines_.at_rest();
}

bool ByteWalk::Programmer_Pruefen() {
  lines_.probe(zustand_.Port_Adresse);
  // The status byte does not follow the data line: nothing is connected there.
  return lines_.status_follows();
}

// assert: any line levels; a high clock with a released data line (after an unacknowledged poll)
// still gives a start, since the data line is released before the clock rises.
// leaves: clock low, data line low.
void ByteWalk::Start_Bedingung() {
  lines_.set_sda(1);
  lines_.set_scl(1);
  Warte_Mikrosekunden(5);
  lines_.set_sda(0);
  Warte_Mikrosekunden(5);
  lines_.set_scl(0);
  Warte_Mikrosekunden(5);
}

// assert: clock low. leaves: clock low, the data line holding the bit.
void ByteWalk::Bit_Senden(uint8_t bit) {
  lines_.set_sda(bit);
  lines_.set_scl(1);
  Warte_Mikrosekunden(5);
  lines_.set_scl(0);
  Warte_Mikrosekunden(5);
}

// Only the low 8 bits go out, most significant first.
void ByteWalk::send_byte(uint32_t zahl) {
  for (uint32_t maske = 128; maske >= 2; maske >>= 1)
    Bit_Senden((zahl & maske) == maske ? 1 : 0);
  Bit_Senden(static_cast<uint8_t>(zahl & 1));
}

// The device code and block bits go to the control register unchanged.
void ByteWalk::send_device_address(uint8_t A10, uint8_t A9, uint8_t A8, uint8_t rw) {
  Bit_Senden(zustand_.Device_Code_Bit7);
  Bit_Senden(zustand_.Device_Code_Bit6);
  Bit_Senden(zustand_.Device_Code_Bit5);
  Bit_Senden(zustand_.Device_Code_Bit4);
  Bit_Senden(A10);
  Bit_Senden(A9);
  Bit_Senden(A8);
  Bit_Senden(rw);
}

// leaves: clock high, data line released, for all the polls that follow.
void ByteWalk::Quittung_Freigeben() {
  lines_.set_sda(1);
  lines_.set_scl(1);
}

bool ByteWalk::Quittung_Pruefen() {
  return lines_.read_status() == lines_.state().SDA_Status_Low;
}

// The programmer pulls the data line low itself during the acknowledge clock of the word
// address, so the chip's answer there is never looked at.
// leaves: clock low, data line released.
void ByteWalk::Quittungstakt_Low() {
  lines_.set_sda(0);
  lines_.set_scl(1);
  Warte_Mikrosekunden(5);
  lines_.set_scl(0);
  lines_.set_sda(1);
  Warte_Mikrosekunden(5);
}

// assert: data line released. leaves: clock high.
uint8_t ByteWalk::Bit_Empfangen() {
  lines_.set_scl(0);
  Warte_Mikrosekunden(5);
  lines_.set_scl(1);
  Warte_Mikrosekunden(5);
  return lines_.read_status() == lines_.state().SDA_Status_High ? 1 : 0;
}

void ByteWalk::Ruhezustand() {
  lines_.at_rest();
}

void ByteWalk::Byte_Schreiben(int32_t Adresse, uint8_t A10, uint8_t A9, uint8_t A8, uint8_t Wert) {
  failed_ = false;
  // A chip still in the write cycle of the previous byte does not acknowledge its address; the
  // attempts wait it out.
  bool quittiert = false;
  for (uint8_t Versuch = 1; !quittiert; ++Versuch) {
    if (Versuch > kLetzterVersuch) {
      // Clock high and data line released: whoever shows the failure puts them at rest.
      not_acknowledged(BusResult::Kind::NoAckDevice);
      return;
    }
    Warte_Mikrosekunden(500);
    Start_Bedingung();
    send_device_address(A10, A9, A8, 0);
    Quittung_Freigeben();
    for (int poll = 0; poll < kPollsAdresseSchreiben; ++poll) {
      if (Quittung_Pruefen()) {
        quittiert = true;
        break;
      }
      Warte_Mikrosekunden(5);
    }
  }

  lines_.set_scl(0);
  Warte_Mikrosekunden(5);
  send_byte(static_cast<uint32_t>(Adresse));
  Quittungstakt_Low();
  send_byte(Wert);
  Quittung_Freigeben();
  for (int poll = 0;; ++poll) {
    if (poll == kPollsDatenbyte) {
      // Never retried, and no stop: the byte counts as failed.
      not_acknowledged(BusResult::Kind::NoAckData);
      return;
    }
    if (Quittung_Pruefen()) break;
    Warte_Mikrosekunden(5);
  }

  // Stop: the data line rises while the clock is high; the chip's write cycle starts here.
  lines_.set_scl(0);
  Warte_Mikrosekunden(5);
  lines_.set_sda(0);
  lines_.set_scl(1);
  Warte_Mikrosekunden(3);
  lines_.set_sda(1);
  Warte_Mikrosekunden(3);
  Ruhezustand();
  Warte_Mikrosekunden(500);
}

uint8_t ByteWalk::Byte_Lesen(int32_t Adresse, uint8_t A10, uint8_t A9, uint8_t A8) {
  failed_ = false;
  // Counts the polls of both acknowledge waits together, so a chip slow to answer the first
  // leaves fewer for the second. Giving up at "reached or passed" rather than "equal" bounds the
  // second wait also after a first acknowledge on the 10th poll: one failed poll, then IC_Fehler.
  uint8_t Quittungs_Zaehler = 0;
  auto quittung_abwarten = [&]() {
    Quittung_Freigeben();
    for (;;) {
      ++Quittungs_Zaehler;
      if (Quittung_Pruefen()) return true;
      Warte_Mikrosekunden(5);
      if (Quittungs_Zaehler >= kPollsLesen) return false;
    }
  };

  Start_Bedingung();
  send_device_address(A10, A9, A8, 0);
  if (!quittung_abwarten()) {
    not_acknowledged(BusResult::Kind::NoAckDevice);
    return 0;
  }
  lines_.set_scl(0);
  Warte_Mikrosekunden(5);
  send_byte(static_cast<uint32_t>(Adresse));
  Quittungstakt_Low();

  Start_Bedingung();  // the repeated start
  send_device_address(A10, A9, A8, 1);
  if (!quittung_abwarten()) {
    not_acknowledged(BusResult::Kind::NoAckDevice);
    return 0;
  }

  uint8_t wert = 0;
  for (int bit = 7; bit >= 0; --bit)
    wert |= static_cast<uint8_t>(Bit_Empfangen() << bit);

  // A ninth clock with the data line released: no acknowledge from the programmer ends the
  // chip's output. Its reading means nothing.
  lines_.set_scl(0);
  Warte_Mikrosekunden(5);
  lines_.set_scl(1);
  Warte_Mikrosekunden(5);
  lines_.read_status();

  // Stop: the data line rises while the clock is high, then the lines go to rest.
  lines_.set_scl(0);
  lines_.set_sda(0);
  lines_.set_scl(1);
  lines_.set_sda(1);
  Warte_Mikrosekunden(5);
  Ruhezustand();
  Warte_Mikrosekunden(10);
  return wert;
}

}  // namespace zub
