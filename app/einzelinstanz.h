// SPDX-License-Identifier: GPL-3.0-or-later
// Only one window of the program runs per program directory. The lock is an flock on a file in
// that directory: the kernel drops it when the process ends in any way, so a crashed run never
// leaves a stale lock behind.
#pragma once

#include <filesystem>
#include <memory>

namespace zub::app {

class Einzelinstanz {
 public:
  // The lock, or nullptr when another process holds it already. A directory where the lock
  // file cannot be created at all does not stop the program (nothing could be shared there).
  static std::unique_ptr<Einzelinstanz> sperren(const std::filesystem::path& dir);
  ~Einzelinstanz();
  Einzelinstanz(const Einzelinstanz&) = delete;
  Einzelinstanz& operator=(const Einzelinstanz&) = delete;

  static constexpr const char* kDateiname = "ZUB.lock";

 private:
  explicit Einzelinstanz(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace zub::app
