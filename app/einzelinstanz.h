// SPDX-License-Identifier: GPL-3.0-or-later
// Only one window of the program runs per program directory. The lock is an flock on a file in
// that directory: the kernel drops it when the process ends in any way, so a crashed run never
// leaves a stale lock behind.
//
// A later start for the same directory opens no second window: it asks the running one over a
// local socket to come to the front, and ends. The socket's name comes from the directory and
// the user, so windows of other directories or other users are never asked.
#pragma once

#include <QPointer>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

class QLocalServer;

namespace zub::app {

class Einzelinstanz {
 public:
  // The lock, or nullptr when another process holds it already. A directory where the lock
  // file cannot be created at all does not stop the program (nothing could be shared there).
  static std::unique_ptr<Einzelinstanz> sperren(const std::filesystem::path& dir);
  ~Einzelinstanz();
  Einzelinstanz(const Einzelinstanz&) = delete;
  Einzelinstanz& operator=(const Einzelinstanz&) = delete;

  // Once the application object exists: every later start for this directory calls raise, from
  // the event loop. False when nothing listens (no lock is held, so a socket there could be a
  // live run's; or the socket cannot be made); the window works on either way.
  bool listen_for_raise(std::function<void()> raise);

  // The later start: asks the window that holds the lock of dir to come to the front. False
  // when none answers (a run from before the socket existed, or one still starting). Needs an
  // application object (a QCoreApplication is enough) and waits at most about a second.
  static bool ask_running_to_raise(const std::filesystem::path& dir);

  // The local socket's name for dir: the same for every spelling of the directory, another for
  // another directory or another user.
  static QString server_name(const std::filesystem::path& dir);

  static constexpr const char* kDateiname = "ZUB.lock";

 private:
  Einzelinstanz(int fd, std::filesystem::path dir) : fd_(fd), dir_(std::move(dir)) {}
  int fd_;
  std::filesystem::path dir_;
  // Owned by the application object so that it never outlives the event loop it needs; deleted
  // here first when the lock ends before the application does.
  QPointer<QLocalServer> server_;
};

}  // namespace zub::app
