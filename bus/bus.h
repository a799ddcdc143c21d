// SPDX-License-Identifier: GPL-3.0-or-later
// The two-wire bus as whole transactions: a transfer is a short list of messages (device
// address, direction, bytes), each after a start or repeated start, with a stop at the end on
// every path. Every adapter (the bit-banged parallel port, a Linux I2C bus, a USB programmer)
// implements this, so the operations never know which one they drive. Failures come back as
// values; nothing here opens a window or reads the settings.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "common/clock.h"

namespace zub {

struct BusResult {
  enum class Kind {
    Done,
    NoAdapter,    // the probe found nothing on the port or device; reason says why
    NoAckDevice,  // the device address was not acknowledged
    NoAckWord,    // a word address byte was not acknowledged
    NoAckData,    // data byte `byte` of the message was not acknowledged
    TimedOut,     // the chip did not come back from its write cycle in time
    Failed,       // the adapter failed (I/O error); reason says why
  };
  Kind kind = Kind::Done;
  int message = 0;  // the message of the transfer where it happened
  int byte = 0;     // NoAckWord, NoAckData: the byte's index (data bytes counted from 0)
  std::string reason;
  // Failed because the adapter takes no message this long (its driver's limit); max_write() and
  // max_read() now give half of it, so the same bytes in shorter messages may pass.
  bool zu_lang = false;
  // NoAdapter: the adapter is there, but the user may not open it.
  bool kein_zugriff = false;

  bool ok() const { return kind == Kind::Done; }
  // The probe found no adapter, for the reason given.
  static BusResult no_adapter(std::string reason) {
    BusResult r;
    r.kind = Kind::NoAdapter;
    r.reason = std::move(reason);
    return r;
  }
  // The adapter is there, and the user may not open it, for the reason given.
  static BusResult no_access(std::string reason) {
    BusResult r = no_adapter(std::move(reason));
    r.kein_zugriff = true;
    return r;
  }
};

struct I2cMessage {
  uint8_t address = 0;  // seven bits
  bool read = false;
  std::span<uint8_t> data;  // written from, or read into
};

// Waiting out a write cycle (the kernel's at24 write timeout): the chip ignores its own address
// until the cycle has ended, so the device address goes out again and again until it is
// acknowledged, spaced so that the polls do not fill the bus, a CPU or a USB schedule.
struct WritePoll {
  Clock::duration cycle = std::chrono::milliseconds(5);    // tWR as the data sheets give it at most
  Clock::duration spacing = std::chrono::milliseconds(1);  // between two polls
  Clock::duration timeout = std::chrono::milliseconds(25);  // from the end of the write
};

class Bus {
 public:
  virtual ~Bus() = default;
  // Whether the adapter is there and answers (no chip needed).
  virtual BusResult probe() = 0;
  // One transaction. A byte not acknowledged ends it with a stop; a read acknowledges every
  // byte but the last of its message.
  virtual BusResult transfer(std::span<const I2cMessage> messages) = 0;
  // The same, with the transaction that will most likely follow it (empty: none known). An
  // adapter that keeps transfers in flight queues that one behind this one, so that the host's
  // scheduling delay overlaps the bus time; a later transfer of the same messages takes its
  // answers. Only the description of ahead is kept: its buffers need not outlive the call.
  virtual BusResult transfer_ahead(std::span<const I2cMessage> messages,
                                   std::span<const I2cMessage> ahead) {
    (void)ahead;
    return transfer(messages);
  }
  // The most data bytes one message may carry on this adapter.
  virtual std::size_t max_write() const { return 1u << 16; }
  virtual std::size_t max_read() const { return 1u << 16; }
  // Whether a write of the device address alone (no data) goes out; where it does not, the
  // acknowledge poll reads one byte instead.
  virtual bool zero_length_writes() const { return true; }
  // A write transaction (none: only the polls) and the wait for the write cycle it began:
  // acknowledge polling of address (seven bits) by the device address alone, or by a one-byte
  // read where zero_length_writes() is false. After a write the first poll waits plan.spacing;
  // a poll starts after plan.timeout at least once. A poll not acknowledged in time ends as
  // TimedOut, one that failed as busy_while_polling() allows with its failure; a failed write
  // ends as its failure. An adapter that can wait by itself overrides it.
  virtual BusResult write_and_poll(std::span<const I2cMessage> write, uint8_t address,
                                   const WritePoll& plan);
  // The clock of the two-wire bus in kHz; false with the German reason where the adapter cannot
  // run at it.
  virtual bool set_speed(int khz, std::string& fehler);
  virtual Clock& clock() = 0;
  // What the adapter learnt about itself that the user should hear once (a slower way
  // it has to go); empty: nothing. Taken, it is gone.
  virtual std::string notiz_abholen() { return {}; }

 protected:
  // Whether a poll that failed so may still be a chip in its write cycle, polled again until the
  // time is up: adapters whose drivers report a missing acknowledge by other codes.
  virtual bool busy_while_polling(const BusResult& r) const {
    (void)r;
    return false;
  }
  // One poll: the device address alone, or a one-byte read.
  BusResult poll(uint8_t address);
};

}  // namespace zub
