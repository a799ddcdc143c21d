// SPDX-License-Identifier: GPL-3.0-or-later
// The clock the bus waits spin on. The program always runs on the monotonic clock; tests use a
// virtual clock that jumps to each deadline, so a whole chip takes milliseconds of test time
// while every wait (and the simulated chip's write cycle) is still honoured exactly.
#pragma once

#include <chrono>
#include <thread>

namespace zub {

class Clock {
 public:
  using duration = std::chrono::nanoseconds;
  virtual ~Clock() = default;
  virtual duration now() = 0;
  // Returns at the first reading that is not before the deadline.
  virtual void wait_until(duration deadline) = 0;
  // Called once per port access, so a virtual clock can charge its small cost.
  virtual void port_access() {}
};

class SteadyClock final : public Clock {
 public:
  duration now() override {
    return std::chrono::duration_cast<duration>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
  // Bit times of microseconds are spun out exactly; a wait of milliseconds (a write cycle, the
  // spacing of acknowledge polls) sleeps but its last millisecond, so several adapters burning
  // at once do not need a core each to wait.
  void wait_until(duration deadline) override {
    if (const duration rest = deadline - now(); rest > kSchlafenAb)
      std::this_thread::sleep_for(rest - kSpinnen);
    while (now() < deadline) {
    }
  }

 private:
  static constexpr duration kSchlafenAb = std::chrono::milliseconds(2);
  static constexpr duration kSpinnen = std::chrono::milliseconds(1);
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(duration cost_per_access = std::chrono::nanoseconds(0))
      : cost_(cost_per_access) {}
  duration now() override { return t_; }
  void wait_until(duration deadline) override {
    if (deadline > t_) t_ = deadline;
  }
  void port_access() override { t_ += cost_; }
  void advance(duration d) { t_ += d; }

 private:
  duration t_{0};
  duration cost_;
};

}  // namespace zub
