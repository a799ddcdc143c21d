// SPDX-License-Identifier: GPL-3.0-or-later
// A small bit-bang master for driving the simulated adapter register by register: a clean
// textbook master (start, byte with acknowledge, stop) beside the program's own sequences.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "drivers/sim/sim_adapter.h"

namespace zub::test {

using std::chrono::microseconds;
using std::chrono::milliseconds;

inline constexpr int32_t kBase = 888;

inline std::vector<uint8_t> bytes_of(std::size_t n, uint8_t fill = 0xFF) {
  return std::vector<uint8_t>(n, fill);
}

// Options with one knob changed: mit([](SimOptions& o) { o.chip_present = false; }).
template <typename F>
SimOptions mit(F f) {
  SimOptions o;
  f(o);
  return o;
}

struct Bus {
  explicit Bus(std::vector<uint8_t> image = bytes_of(256), SimOptions opt = {})
      : owned_(
            std::make_unique<SimulatedAdapter>(kBase, SimulatedChip(std::move(image)), clock, opt)),
        sim(*owned_) {}
  // The chip of an image file; ok tells whether it could be opened (message in fehler).
  Bus(const std::filesystem::path& file, std::string& fehler, SimOptions opt = {})
      : owned_(SimulatedAdapter::oeffnen(kBase, file, clock, opt, fehler)),
        sim(owned_ ? *owned_ : *dummy()) {}
  bool ok() const { return owned_ != nullptr; }

 private:
  static SimulatedAdapter* dummy() {
    static VirtualClock c;
    static SimulatedAdapter d(kBase, SimulatedChip(bytes_of(128)), c);
    return &d;
  }

 public:
  VirtualClock clock;

 private:
  std::unique_ptr<SimulatedAdapter> owned_;

 public:
  SimulatedAdapter& sim;

  void D(int v) { sim.write_register(kBase, static_cast<uint8_t>(v)); }
  void S(int v) { sim.write_register(kBase + 2, static_cast<uint8_t>(v)); }
  uint8_t R() { return sim.read_register(kBase + 1); }
  void W(int us) { clock.advance(microseconds(us)); }
  bool wire() { return R() == sim.status_sda_high(); }

  // Textbook master. Each leaves the clock low, except stop.
  void start() {
    S(1);
    D(1);
    S(0);
    D(0);
  }
  void stop() {
    S(0);
    D(1);
    S(1);
  }
  bool send(uint8_t b) {
    for (int i = 7; i >= 0; --i) {
      S((b >> i) & 1);
      D(1);
      D(0);
    }
    S(1);
    D(1);
    const bool ack = !wire();
    D(0);
    return ack;
  }
  uint8_t recv(bool ack) {
    S(1);
    uint8_t b = 0;
    for (int i = 0; i < 8; ++i) {
      D(1);
      b = static_cast<uint8_t>((b << 1) | (wire() ? 1 : 0));
      D(0);
    }
    S(ack ? 0 : 1);
    D(1);
    D(0);
    S(1);
    return b;
  }
  void write(uint8_t dev, uint8_t word, const std::vector<uint8_t>& data) {
    start();
    send(dev);
    send(word);
    for (uint8_t b : data)
      send(b);
    stop();
  }
  std::vector<uint8_t> read(uint8_t dev, uint8_t word, int n) {
    start();
    send(dev);
    send(word);
    start();
    send(static_cast<uint8_t>(dev | 1));
    std::vector<uint8_t> out;
    for (int i = 0; i < n; ++i)
      out.push_back(recv(i + 1 < n));
    stop();
    return out;
  }

  std::string trace() const { return kompakt(sim.trace()); }
};

}  // namespace zub::test
