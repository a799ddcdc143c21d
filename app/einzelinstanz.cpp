// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/einzelinstanz.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace zub::app {

std::unique_ptr<Einzelinstanz> Einzelinstanz::sperren(const std::filesystem::path& dir) {
  const std::string pfad = (dir / kDateiname).string();
  int fd = ::open(pfad.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::unique_ptr<Einzelinstanz>(new Einzelinstanz(-1));
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int fehler = errno;
    ::close(fd);
    if (fehler == EWOULDBLOCK) return nullptr;
    return std::unique_ptr<Einzelinstanz>(new Einzelinstanz(-1));
  }
  return std::unique_ptr<Einzelinstanz>(new Einzelinstanz(fd));
}

Einzelinstanz::~Einzelinstanz() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace zub::app
