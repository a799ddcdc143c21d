// SPDX-License-Identifier: GPL-3.0-or-later
// The bus bit-banged through the parallel port, wired as kZubAdapter says, with the I2C
// standard-mode timing every 24-series part supports. Each minimum time is counted from the port
// access that makes the edge, so a slow port (ppdev costs a system call per access) adds to the
// waits instead of eating into them.
#pragma once

#include <chrono>
#include <cstdint>

#include "bus/bus.h"
#include "common/clock.h"
#include "ports/adapter_lines.h"
#include "ports/parallel_port_state.h"
#include "ports/port.h"

namespace zub {

// Standard mode (100 kHz) minimum times.
struct I2cTiming {
  Clock::duration low = std::chrono::nanoseconds(4700);     // tLOW
  Clock::duration high = std::chrono::nanoseconds(4000);    // tHIGH
  Clock::duration su_sta = std::chrono::nanoseconds(4700);  // repeated start setup
  Clock::duration hd_sta = std::chrono::nanoseconds(4000);  // start hold
  Clock::duration su_dat = std::chrono::nanoseconds(250);   // data setup
  Clock::duration su_sto = std::chrono::nanoseconds(4000);  // stop setup
  Clock::duration buf = std::chrono::nanoseconds(4700);     // bus free between stop and start
};
inline constexpr I2cTiming kStandardMode{};

class BitBangBus final : public Bus {
 public:
  // The registers follow the port state's Port_Adresse; the probe sets the port state's register
  // addresses and status readings as the window's byte walk does, so traces read them alike.
  BitBangBus(ParallelPortState& zustand, Port& port, Clock& clock, const Port& backend);
  BusResult probe() override;
  BusResult transfer(std::span<const I2cMessage> messages) override;
  // Standard mode only: its minimum times are what the waits keep.
  bool set_speed(int khz, std::string& fehler) override;
  // The same answer before a port is open, so a refused clock opens nothing.
  static bool takt_pruefen(int khz, std::string& fehler);
  Clock& clock() override { return clock_; }

 private:
  void scl(bool high);
  void sda(bool high);
  bool sda_in();
  void wait_from(Clock::duration edge, Clock::duration min);
  void start();
  void stop();
  void bit_out(bool bit);
  bool bit_in();
  bool byte_out(uint8_t b);  // true: acknowledged
  uint8_t byte_in(bool ack);

  const ParallelPortState& zustand_;
  AdapterLines lines_;
  Clock& clock_;
  const Port& backend_;
  // The lines as driven, and when they last changed.
  bool scl_ = true, sda_ = true;
  Clock::duration t_scl_{0}, t_sda_{0}, t_stop_{0};
  bool in_transfer_ = false;
};

}  // namespace zub
