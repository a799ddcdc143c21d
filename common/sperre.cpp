// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/sperre.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/meldungen.h"
#include "common/verzeichnis.h"

namespace zub {

namespace {

// A busy holder is asked this often while the caller waits.
constexpr std::chrono::milliseconds kNachfragen{20};

}  // namespace

long Sperre::halter(const std::filesystem::path& path, const std::filesystem::path& locks_datei) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  // A line of /proc/locks: "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10953235 0 EOF", the device as
  // major:minor in hex, the inode in decimal.
  std::ifstream locks(locks_datei);
  std::string zeile;
  while (std::getline(locks, zeile)) {
    std::istringstream felder(zeile);
    std::string nummer, art, weise, modus, datei;
    long pid = 0;
    // A process waiting for the lock is shown below the holder, marked "->".
    if (zeile.find("->") != std::string::npos || !(felder >> nummer >> art)) continue;
    if (art != "FLOCK" || !(felder >> weise >> modus >> pid >> datei)) continue;
    unsigned major_nr = 0, minor_nr = 0;
    unsigned long inode = 0;
    if (std::sscanf(datei.c_str(), "%x:%x:%lu", &major_nr, &minor_nr, &inode) != 3) continue;
    if (inode == st.st_ino && major_nr == major(st.st_dev) && minor_nr == minor(st.st_dev))
      return pid;
  }
  return 0;
}

std::unique_ptr<Sperre> Sperre::nehmen(const std::filesystem::path& path,
                                       std::chrono::milliseconds warten, std::string& fehler,
                                       bool* belegt, const std::filesystem::path& locks) {
  if (belegt) *belegt = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    fehler = path.string() + ": " + fehlergrund(errno, Zugriff::Lesen);
    return nullptr;
  }
  const auto ende = std::chrono::steady_clock::now() + warten;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return std::unique_ptr<Sperre>(new Sperre(fd));
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      fehler = path.string() + ": " + fehlergrund(errno, Zugriff::Lesen);
      ::close(fd);
      return nullptr;
    }
    const auto jetzt = std::chrono::steady_clock::now();
    if (jetzt >= ende) break;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(kNachfragen, ende - jetzt));
  }
  ::close(fd);
  // Held all the same where no process can be named.
  if (belegt) *belegt = true;
  const long pid = halter(path, locks);
  fehler = pid ? fill(meldung::kBelegtVon, {path.string(), std::to_string(pid)})
               : fill(meldung::kBelegt, {path.string()});
  return nullptr;
}

Sperre::~Sperre() {
  ::close(fd_);
}

}  // namespace zub
