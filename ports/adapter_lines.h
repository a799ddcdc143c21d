// SPDX-License-Identifier: GPL-3.0-or-later
// The line operations of the adapter on the parallel port, as i2c-parport gives them to
// i2c-algo-bit: set the clock line, set the data line, read the data line back, wait. Both the
// window's byte walk (bus/byte_walk.h) and the bit-banged bus of whole transactions
// (bus/bitbang_bus.h) drive the lines only through here; each keeps its own timing above.
#pragma once

#include <cstdint>

#include "common/clock.h"
#include "ports/parallel_port_state.h"
#include "ports/port.h"
#include "ports/wiring.h"

namespace zub {

class AdapterLines {
 public:
  AdapterLines(Port& port, ParallelPortState& state, Clock& clock)
      : port_(port), state_(state), clock_(clock) {}

  // The clock and data registers are written whole: 0, or 1 for the line's bit (kZubAdapter).
  // Before the probe, and for a base address below 3, whose registers would lie on a PC's DMA
  // controller, no register of the three is touched (not even Steuer_Port at 3 or 4), and the
  // status reads as a port where nothing answers.
  void set_scl(uint8_t level) {
    if (reachable()) port_.write_register(state_.Daten_Port, level);
  }
  void set_sda(uint8_t level) {
    if (reachable()) port_.write_register(state_.Steuer_Port, level);
  }
  // The status register whole: the data line comes back in its SDA bit.
  uint8_t read_status() {
    return reachable() ? port_.read_register(state_.Status_Port) : Port::kKeinPort;
  }
  bool sda_high() { return (read_status() & kZubAdapter.sda_in.mask) != 0; }
  void wait_until(Clock::duration t) { clock_.wait_until(t); }
  Clock& clock() { return clock_; }

  // The probe of the adapter: the registers from the base address, then the status with the
  // data line released and pulled. leaves: clock low, data line low.
  void probe(int32_t base) {
    state_.Daten_Port = base + kZubAdapter.scl.offset;
    state_.Status_Port = base + kZubAdapter.sda_in.offset;
    state_.Steuer_Port = base + kZubAdapter.sda_out.offset;
    at_rest();
    state_.SDA_Status_High = read_status();
    set_sda(0);
    state_.SDA_Status_Low = read_status();
  }
  // Whether the status byte followed the data line at the probe at all.
  bool status_follows() const { return state_.SDA_Status_Low != state_.SDA_Status_High; }
  // Whether the SDA bit of the status followed it: high when released, low when pulled.
  bool sda_bit_follows() const {
    const uint8_t bit = kZubAdapter.sda_in.mask;
    return (state_.SDA_Status_High & bit) != 0 && (state_.SDA_Status_Low & bit) == 0;
  }

  // The lines at rest, as the error windows leave them and the probe starts: clock low, then
  // the data line released.
  void at_rest() {
    set_scl(0);
    set_sda(1);
  }

  ParallelPortState& state() { return state_; }

 private:
  bool reachable() const { return state_.Daten_Port >= Port::kKleinsteAdresse; }

  Port& port_;
  ParallelPortState& state_;
  Clock& clock_;
};

}  // namespace zub
