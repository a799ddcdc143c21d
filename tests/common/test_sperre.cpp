// SPDX-License-Identifier: GPL-3.0-or-later
// One user of a port at a time: the lock on a chip image or device, and what the second user
// is told.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "common/sperre.h"
#include "tests/support/geraete.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

using std::chrono::milliseconds;

// Another process that holds the lock on a path until it is let go.
class Halter {
 public:
  explicit Halter(const std::filesystem::path& path) {
    int bereit[2], los[2];
    if (::pipe(bereit) != 0 || ::pipe(los) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(bereit[0]);
      ::close(los[1]);
      std::string fehler;
      auto sperre = Sperre::nehmen(path, milliseconds(0), fehler);
      const char ok = sperre ? '1' : '0';
      (void)!::write(bereit[1], &ok, 1);
      char c;
      (void)!::read(los[0], &c, 1);
      ::_exit(0);
    }
    ::close(bereit[1]);
    ::close(los[0]);
    char ok = '0';
    (void)!::read(bereit[0], &ok, 1);
    ::close(bereit[0]);
    gesperrt_ = ok == '1';
    los_ = los[1];
  }
  ~Halter() { loslassen(); }
  void loslassen() {
    if (pid_ <= 0) return;
    ::close(los_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  pid_t pid() const { return pid_; }
  bool gesperrt() const { return gesperrt_; }

 private:
  pid_t pid_ = 0;
  int los_ = -1;
  bool gesperrt_ = false;
};

TEST(Sperre, SecondUserIsToldWhoHoldsIt) {
  test::TempDir dir;
  test::schreiben(dir / "chip.bin", std::string(2048, '\xFF'));
  Halter halter(dir / "chip.bin");
  ASSERT_TRUE(halter.gesperrt());
  EXPECT_EQ(Sperre::halter(dir / "chip.bin"), halter.pid());

  std::string fehler;
  EXPECT_EQ(Sperre::nehmen(dir / "chip.bin", milliseconds(50), fehler), nullptr);
  EXPECT_EQ(fehler, (dir / "chip.bin").string() + " ist belegt (Prozess " +
                        std::to_string(halter.pid()) + ") !");

  halter.loslassen();
  fehler.clear();
  EXPECT_NE(Sperre::nehmen(dir / "chip.bin", milliseconds(0), fehler), nullptr) << fehler;
  EXPECT_EQ(Sperre::halter(dir / "chip.bin"), 0);
}

TEST(Sperre, HeldUntilItEnds) {
  test::TempDir dir;
  test::schreiben(dir / "chip.bin", "");
  std::string fehler;
  {
    auto erste = Sperre::nehmen(dir / "chip.bin", milliseconds(0), fehler);
    ASSERT_NE(erste, nullptr) << fehler;
    EXPECT_EQ(Sperre::halter(dir / "chip.bin"), ::getpid());
    // Even this process's second try waits in vain: each command holds its own.
    EXPECT_EQ(Sperre::nehmen(dir / "chip.bin", milliseconds(0), fehler), nullptr);
  }
  EXPECT_NE(Sperre::nehmen(dir / "chip.bin", milliseconds(0), fehler), nullptr) << fehler;
}

TEST(Sperre, DeviceNodeIsLockedLikeAFile) {
  test::TempDir dir;
  if (!test::geraet_anlegen(dir / "parport0", test::kNull)) GTEST_SKIP() << "mknod needs root";
  Halter halter(dir / "parport0");
  ASSERT_TRUE(halter.gesperrt());
  std::string fehler;
  EXPECT_EQ(Sperre::nehmen(dir / "parport0", milliseconds(0), fehler), nullptr);
  EXPECT_NE(fehler.find("belegt (Prozess " + std::to_string(halter.pid()) + ")"), std::string::npos)
      << fehler;
}

// A holder that /proc/locks does not name (it runs in another PID namespace): the lock is busy
// all the same, said without a process.
TEST(Sperre, AHolderNobodyNamesStillHoldsIt) {
  test::TempDir dir;
  test::schreiben(dir / "chip.bin", "");
  test::schreiben(dir / "locks", "");
  std::string fehler;
  auto erste = Sperre::nehmen(dir / "chip.bin", milliseconds(0), fehler);
  ASSERT_NE(erste, nullptr) << fehler;
  EXPECT_EQ(Sperre::halter(dir / "chip.bin", dir / "locks"), 0);
  bool belegt = false;
  EXPECT_EQ(Sperre::nehmen(dir / "chip.bin", milliseconds(0), fehler, &belegt, dir / "locks"),
            nullptr);
  EXPECT_TRUE(belegt);
  EXPECT_EQ(fehler, (dir / "chip.bin").string() + " ist belegt !");

  // A file that cannot be opened is not busy.
  EXPECT_EQ(Sperre::nehmen(dir / "fehlt.bin", milliseconds(0), fehler, &belegt, dir / "locks"),
            nullptr);
  EXPECT_FALSE(belegt);
}

TEST(Sperre, MissingFileGivesTheReason) {
  test::TempDir dir;
  std::string fehler;
  EXPECT_EQ(Sperre::nehmen(dir / "fehlt.bin", milliseconds(0), fehler), nullptr);
  EXPECT_EQ(fehler, (dir / "fehlt.bin").string() + ": Datei nicht vorhanden");
}

}  // namespace
}  // namespace zub
