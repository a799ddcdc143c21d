// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/einzelinstanz.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zub::app {

namespace {

// The whole conversation: one line from the later start. Anything else is dropped, so a
// stray client of the same user cannot do more than be ignored.
constexpr char kNachricht[] = "raise\n";
constexpr qint64 kLaengsteZeile = 64;
// The later start waits this long at most for the running window to take the message.
constexpr int kWartezeitMs = 1000;

}  // namespace

std::unique_ptr<Einzelinstanz> Einzelinstanz::sperren(const std::filesystem::path& dir) {
  const std::string pfad = (dir / kDateiname).string();
  int fd = ::open(pfad.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::unique_ptr<Einzelinstanz>(new Einzelinstanz(-1, dir));
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int fehler = errno;
    ::close(fd);
    if (fehler == EWOULDBLOCK) return nullptr;
    return std::unique_ptr<Einzelinstanz>(new Einzelinstanz(-1, dir));
  }
  return std::unique_ptr<Einzelinstanz>(new Einzelinstanz(fd, dir));
}

Einzelinstanz::~Einzelinstanz() {
  // The socket goes first: a start that takes the lock after us must not find our socket and
  // believe a window still listens behind it.
  delete server_.data();
  if (fd_ >= 0) ::close(fd_);
}

QString Einzelinstanz::server_name(const std::filesystem::path& dir) {
  // The canonical path: a symlink or "dir/." reaches the same window. A directory that cannot be
  // resolved still gets a stable name from its absolute spelling.
  std::error_code ec;
  std::filesystem::path eindeutig = std::filesystem::canonical(dir, ec);
  if (ec) eindeutig = std::filesystem::absolute(dir, ec).lexically_normal();
  const std::string text = eindeutig.string();
  // A hash keeps the name short: the socket's whole path must fit in sun_path (108 bytes).
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                               QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  return QStringLiteral("zub-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool Einzelinstanz::listen_for_raise(std::function<void()> raise) {
  // Only the lock's holder may clear the name: without the lock a socket there may be a live
  // window's.
  if (fd_ < 0 || server_ || QCoreApplication::instance() == nullptr) return false;
  auto* server = new QLocalServer(QCoreApplication::instance());
  // Other users' starts never reach this window (the socket file lies in the shared temp dir).
  server->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = server_name(dir_);
  // We hold the lock, so no live run listens under this name: whatever is there was left by a
  // run that crashed, and would make a plain listen fail. (With the access option Qt binds
  // aside and renames onto the name, which would replace even a live window's socket: the
  // lock, not this call, is what keeps two windows off one name.)
  QLocalServer::removeServer(name);
  if (!server->listen(name)) {
    delete server;
    return false;
  }
  QObject::connect(
      server, &QLocalServer::newConnection, server, [server, raise = std::move(raise)] {
        while (QLocalSocket* verbindung = server->nextPendingConnection()) {
          QObject::connect(verbindung, &QLocalSocket::disconnected, verbindung,
                           &QObject::deleteLater);
          QObject::connect(verbindung, &QLocalSocket::readyRead, verbindung, [verbindung, raise] {
            if (!verbindung->canReadLine()) {
              // No line end yet: wait for more, unless the peer sends far more than the message.
              if (verbindung->bytesAvailable() > kLaengsteZeile) verbindung->abort();
              return;
            }
            const QByteArray zeile = verbindung->readLine(kLaengsteZeile);
            verbindung->disconnectFromServer();
            if (zeile == kNachricht) raise();
          });
        }
      });
  server_ = server;
  return true;
}

bool Einzelinstanz::ask_running_to_raise(const std::filesystem::path& dir) {
  QLocalSocket verbindung;
  verbindung.connectToServer(server_name(dir));
  if (!verbindung.waitForConnected(kWartezeitMs)) return false;
  verbindung.write(kNachricht, sizeof kNachricht - 1);
  // The bytes must have left this process before it ends; the kernel then holds them for the
  // window even when it reads them only later.
  while (verbindung.bytesToWrite() > 0)
    if (!verbindung.waitForBytesWritten(kWartezeitMs)) return false;
  verbindung.disconnectFromServer();
  return true;
}

}  // namespace zub::app
