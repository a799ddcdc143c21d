// SPDX-License-Identifier: GPL-3.0-or-later
// One user of a port at a time: an exclusive advisory lock (flock) on a file or device for the
// duration of a command. The kernel drops it when the process ends in any way, so a killed run
// never leaves a stale lock behind; programs that do not ask for the lock are not held back.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace zub {

class Sperre {
 public:
  static constexpr const char* kProcLocks = "/proc/locks";

  // Locks path (opened read-only; a device is not claimed by that), trying again for up to
  // warten while another process holds it. nullptr with the reason in fehler: "PATH ist belegt
  // (Prozess PID) !" when the holder did not let go in time, "PATH ist belegt !" where no line of
  // locks names it (a holder in another PID namespace), or why the file cannot be opened;
  // belegt, where given, says which of the two it was.
  static std::unique_ptr<Sperre> nehmen(const std::filesystem::path& path,
                                        std::chrono::milliseconds warten, std::string& fehler,
                                        bool* belegt = nullptr,
                                        const std::filesystem::path& locks = kProcLocks);
  ~Sperre();
  Sperre(const Sperre&) = delete;
  Sperre& operator=(const Sperre&) = delete;

  // The process that holds the flock on path (0 when none or unknown), from locks (the kernel's
  // /proc/locks, which names holders of this PID namespace only).
  static long halter(const std::filesystem::path& path,
                     const std::filesystem::path& locks = kProcLocks);

 private:
  explicit Sperre(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace zub
