// SPDX-License-Identifier: GPL-3.0-or-later
// How the program writes and reads its files: never onto a device, never a half file, never a
// leftover, never more than it needs, and a reason in German for every failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "common/verzeichnis.h"
#include "tests/support/geraete.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

// Lists the names in a directory, sorted so a comparison does not depend on the order the
// directory returns. A leftover temporary file shows up as an extra name.
std::vector<std::string> namen(const fs::path& dir) {
  std::vector<std::string> n;
  for (const auto& e : fs::directory_iterator(dir))
    n.push_back(e.path().filename().string());
  std::sort(n.begin(), n.end());
  return n;
}

// f in a child process; its wait status.
int im_kind(const std::function<int()>& f) {
  // The child leaves through _exit, which skips atexit handlers and static destructors, so the
  // state copied from the test process is not torn down a second time.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(f());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(DateiAtomar, DeviceIsWrittenNeverReplaced) {
  test::TempDir dir;
  // Making device nodes needs root; without it the test is skipped.
  if (!test::geraet_anlegen(dir / "null", test::kNull)) GTEST_SKIP() << "mknod needs root";
  ASSERT_TRUE(test::geraet_anlegen(dir / "full", test::kFull));
  fs::create_symlink("null", dir / "zur_null");

  std::string fehler;
  // Writing to the null device directly or through a link must succeed on the device itself. The
  // full device fails with ENOSPC, reported in German after the path.
  EXPECT_TRUE(datei_atomar_schreiben(dir / "null", "listing", &fehler)) << fehler;
  EXPECT_TRUE(datei_atomar_schreiben(dir / "zur_null", "listing", &fehler)) << fehler;
  EXPECT_FALSE(datei_atomar_schreiben(dir / "full", "listing", &fehler));
  EXPECT_EQ(fehler, (dir / "full").string() + ": kein Platz auf dem Datenträger");

  // Afterwards the device nodes and the link are unchanged, and no other name was left in the
  // directory.
  EXPECT_TRUE(test::ist_geraet(dir / "null", test::kNull));
  EXPECT_TRUE(test::ist_geraet(dir / "full", test::kFull));
  EXPECT_TRUE(fs::is_symlink(dir / "zur_null"));
  EXPECT_EQ(namen(dir.path()), (std::vector<std::string>{"full", "null", "zur_null"}));
}

TEST(DateiAtomar, FifoGetsTheBytesAndStays) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "rohr").c_str(), 0600), 0);
  std::string empfangen;
  // Opening a FIFO for writing blocks until a reader opens it, so the reader runs in its own
  // thread while the write goes on.
  std::thread leser([&] { empfangen = test::lesen(dir / "rohr"); });
  std::string fehler;
  const bool ok = datei_atomar_schreiben(dir / "rohr", "0000:41\r\n", &fehler);
  leser.join();
  EXPECT_TRUE(ok) << fehler;
  EXPECT_EQ(empfangen, "0000:41\r\n");
  // The FIFO is still a FIFO afterwards: the bytes went through it rather than replacing it with a
  // regular file.
  EXPECT_TRUE(fs::is_fifo(dir / "rohr"));
  EXPECT_EQ(namen(dir.path()), std::vector<std::string>{"rohr"});
}

TEST(DateiAtomar, LinkToANewNameCreatesTheTargetAndStays) {
  test::TempDir dir;
  // A link to a name that does not exist yet: the write creates neu.txt and leaves the link in
  // place.
  fs::create_symlink("neu.txt", dir / "link.txt");
  ASSERT_TRUE(datei_atomar_schreiben(dir / "link.txt", "neu"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(test::lesen(dir / "neu.txt"), "neu");
}

TEST(DateiAtomar, KeepsOwnerGroupAndModeOfTheReplacedFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives files away";
  test::TempDir dir;
  test::schreiben(dir / "a.txt", "alt");
  // This owner, this group and a mode with the setgid bit (02640) differ from what a fresh file of
  // root gets. Finding them after the write shows they were carried over.
  ASSERT_EQ(::chown((dir / "a.txt").c_str(), 4321, 8765), 0);
  ASSERT_EQ(::chmod((dir / "a.txt").c_str(), 02640), 0);
  ASSERT_TRUE(datei_atomar_schreiben(dir / "a.txt", "neu"));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  EXPECT_EQ(st.st_mode & 07777, 02640u);
  EXPECT_EQ(test::lesen(dir / "a.txt"), "neu");
}

TEST(DateiAtomar, HardLinkedNameGetsANewFile) {
  test::TempDir dir;
  test::schreiben(dir / "a.txt", "alt");
  // a.txt gets a new file instead of being written in place. So b.txt keeps the old bytes and,
  // with a link count of 1, no longer shares them with a.txt.
  fs::create_hard_link(dir / "a.txt", dir / "b.txt");
  ASSERT_TRUE(datei_atomar_schreiben(dir / "a.txt", "neu"));
  EXPECT_EQ(test::lesen(dir / "a.txt"), "neu");
  EXPECT_EQ(test::lesen(dir / "b.txt"), "alt");
  EXPECT_EQ(fs::hard_link_count(dir / "b.txt"), 1u);
}

TEST(DateiAtomar, LongestNamesCanBeWritten) {
  test::TempDir dir;
  // 255 is the longest name common Linux file systems allow. Both lengths must be writable, and
  // exactly two names must remain, so no temporary file is left.
  for (size_t laenge : {241u, 255u}) {
    const std::string name(laenge, 'n');
    std::string fehler;
    EXPECT_TRUE(datei_atomar_schreiben(dir / name, "x", &fehler)) << laenge << ": " << fehler;
    EXPECT_EQ(test::lesen(dir / name), "x");
  }
  EXPECT_EQ(namen(dir.path()).size(), 2u);
}

TEST(DateiAtomar, LeftoversOfAKilledRunGoAtTheNextWrite) {
  test::TempDir dir;
  test::schreiben(dir / ".zub-Ab12Cd.tmp", "halb");      // left by a killed run
  test::schreiben(dir / ".zub-Lk34Ef.tmp", "im Gange");  // another run writes it right now
  test::schreiben(dir / ".zub-notizen", "des Benutzers");
  // A user's own files that merely look alike stay.
  test::schreiben(dir / ".zub-config", "des Benutzers");
  test::schreiben(dir / ".zub-Ab12Cd", "des Benutzers");
  // An exclusive flock on this file stands for a run still writing it, so this leftover must stay.
  const int fd = ::open((dir / ".zub-Lk34Ef.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // The write clears the unlocked leftover in the same directory. Names that do not fit ".zub-",
  // six characters and ".tmp" stay.
  ASSERT_TRUE(datei_atomar_schreiben(dir / "a.txt", "neu"));
  ::close(fd);
  EXPECT_EQ(namen(dir.path()), (std::vector<std::string>{".zub-Ab12Cd", ".zub-Lk34Ef.tmp",
                                                         ".zub-config", ".zub-notizen", "a.txt"}));
  // Another user's leftover is not this run's to remove.
  if (::geteuid() == 0) {
    test::schreiben(dir / ".zub-Zz99Yy.tmp", "fremd");
    // Owned by another user, this leftover must survive even a write by root.
    ASSERT_EQ(::chown((dir / ".zub-Zz99Yy.tmp").c_str(), 12345, 12345), 0);
    ASSERT_TRUE(datei_atomar_schreiben(dir / "a.txt", "neuer"));
    EXPECT_TRUE(fs::exists(dir / ".zub-Zz99Yy.tmp"));
  }
}

TEST(DateiAtomar, SizeLimitEndsTheWriteNotTheProgram) {
  test::TempDir dir;
  test::schreiben(dir / "a.txt", "alt");
  // A child with the default action of SIGXFSZ, which would end it with the temporary file.
  const int status = im_kind([&] {
    // With the default action for SIGXFSZ, going over the limit would end the child instead of
    // failing the write. The limit is set only in the child, so the test process is not limited.
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit klein {
      100, 100
    };
    ::setrlimit(RLIMIT_FSIZE, &klein);
    std::string fehler;
    // 1000 bytes against a limit of 100: the write must fail with the German reason, and only then
    // does the child exit with 0.
    const bool ok = datei_atomar_schreiben(dir / "a.txt", std::string(1000, 'n'), &fehler);
    return !ok && fehler == (dir / "a.txt").string() + ": Grenze der Dateigröße erreicht" ? 0 : 1;
  });
  // A child ended by a signal means the write killed it instead of failing.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The old file remains and no temporary file is left.
  EXPECT_EQ(test::lesen(dir / "a.txt"), "alt");
  EXPECT_EQ(namen(dir.path()), std::vector<std::string>{"a.txt"});
}

// The child runs f under ptrace; at the entry of its first fsync (the temporary file is
// written, not yet renamed) it gets the signal and runs on untraced. Its wait status.
int signal_beim_fsync(const std::function<int()>& f, int signal) {
  const pid_t pid = ::fork();
  // The child asks to be traced and stops itself, so the parent can set its options before f runs.
  if (pid == 0) {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::raise(SIGSTOP);
    ::_exit(f());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  // TRACESYSGOOD makes system-call stops report SIGTRAP | 0x80, telling them apart from real
  // signals. EXITKILL ends the child if the tracer goes away.
  int weiter = 0;  // a signal of the child's own, passed on
  // Each pass resumes the child to its next system-call entry or exit, handing on any signal it
  // got at its last stop.
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, weiter);
    weiter = 0;
    ::waitpid(pid, &status, 0);
    // A child that ended before any fsync: its status is returned as it is.
    if (!WIFSTOPPED(status)) return status;
    // Any other stop is a signal meant for the child; it is passed on at the next resume instead
    // of being dropped.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      weiter = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
    // Only an fsync entry stops the loop; fdatasync and other calls pass. Once detached, the child
    // runs on, takes the pending signal and ends, and the last waitpid returns that status.
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_fsync) {
      ::kill(pid, signal);  // delivered when the fsync returns, before the rename
      ::ptrace(PTRACE_DETACH, pid, nullptr, 0);
      ::waitpid(pid, &status, 0);
      return status;
    }
  }
}

TEST(DateiAtomar, EndingSignalRemovesTheTemporaryFile) {
  // Each of three ending signals runs in a fresh directory.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    test::TempDir dir;
    test::schreiben(dir / "a.txt", "alt");
    const int status = signal_beim_fsync(
        [&] { return datei_atomar_schreiben(dir / "a.txt", "neu") ? 0 : 1; }, signal);
    // A child that finished normally with the new content was never stopped at fsync, which is how
    // a system without ptrace shows up here.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && test::lesen(dir / "a.txt") == "neu")
      GTEST_SKIP() << "ptrace is not allowed here";
    // The child must die by that very signal, with the old file and no temporary file left. So the
    // temporary file is removed and the process still ends by the same signal.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(test::lesen(dir / "a.txt"), "alt");
    EXPECT_EQ(namen(dir.path()), std::vector<std::string>{"a.txt"});
  }
}

TEST(DateiLesen, ReadsNoMoreThanTheLimit) {
  test::TempDir dir;
  test::schreiben(dir / "elf.txt", "elf Zeichen");
  std::string bytes, fehler;
  // "elf Zeichen" is 11 bytes, so a limit of 11 reads it and a limit of 10 fails.
  EXPECT_TRUE(datei_lesen(dir / "elf.txt", bytes, &fehler, 11));
  EXPECT_EQ(bytes, "elf Zeichen");
  bytes = "vorher";
  EXPECT_FALSE(datei_lesen(dir / "elf.txt", bytes, &fehler, 10));
  EXPECT_EQ(fehler, (dir / "elf.txt").string() + ": größer als 10 Bytes");
  // On failure the output string keeps its old contents.
  EXPECT_EQ(bytes, "vorher");
  // datei_anfang_lesen reads at most n bytes, and a file shorter than n is read whole.
  EXPECT_TRUE(datei_anfang_lesen(dir / "elf.txt", 3, bytes, &fehler));
  EXPECT_EQ(bytes, "elf");
  EXPECT_TRUE(datei_anfang_lesen(dir / "elf.txt", 100, bytes, &fehler));
  EXPECT_EQ(bytes, "elf Zeichen");
}

TEST(DateiLesen, DeviceWithoutEndStopsAtTheLimit) {
  test::TempDir dir;
  if (!test::geraet_anlegen(dir / "zero", test::kZero)) GTEST_SKIP() << "mknod needs root";
  std::string bytes, fehler;
  // The zero device never ends, so the default limit of 64 MiB, the one named for texts, stops the
  // read.
  EXPECT_FALSE(datei_lesen(dir / "zero", bytes, &fehler));
  EXPECT_EQ(fehler, (dir / "zero").string() + ": größer als 64 MiB, der Grenze für Texte");
  EXPECT_TRUE(datei_anfang_lesen(dir / "zero", 2048, bytes, &fehler));
  // Reading the start takes exactly 2048 bytes from it.
  EXPECT_EQ(bytes, std::string(2048, '\0'));
}

TEST(DateiLesen, ReasonsInGerman) {
  test::TempDir dir;
  test::schreiben(dir / "kein_verzeichnis", "");
  struct Fall {
    fs::path pfad;
    std::string grund;
  };
  // ENOENT, EISDIR and ENOTDIR each map to their German reason, which follows the path and ": ".
  const Fall faelle[] = {
      {dir / "fehlt.txt", "Datei nicht vorhanden"},
      {dir.path(), "ist ein Verzeichnis"},
      {dir / "kein_verzeichnis" / "a.txt", "ein Teil des Pfades ist kein Verzeichnis"},
  };
  for (const Fall& f : faelle) {
    std::string bytes, fehler;
    EXPECT_FALSE(datei_lesen(f.pfad, bytes, &fehler));
    EXPECT_EQ(fehler, f.pfad.string() + ": " + f.grund);
  }
}

TEST(DieselbeDatei, DeviceAndInodeDecide) {
  test::TempDir dir;
  test::schreiben(dir / "a.txt", "a");
  test::schreiben(dir / "b.txt", "a");
  fs::create_hard_link(dir / "a.txt", dir / "hart.txt");
  fs::create_symlink(dir / "a.txt", dir / "weich.txt");
  fs::create_symlink("neu.txt", dir / "zu_neu.txt");
  // A hard link and a symbolic link to a.txt both count as the same file; b.txt with the same
  // content does not.
  EXPECT_TRUE(dieselbe_datei(dir / "a.txt", dir / "hart.txt"));
  EXPECT_TRUE(dieselbe_datei(dir / "weich.txt", dir / "a.txt"));
  EXPECT_FALSE(dieselbe_datei(dir / "a.txt", dir / "b.txt"));
  // Not there yet: the same name, also through a link.
  EXPECT_TRUE(dieselbe_datei(dir / "neu.txt", dir / "zu_neu.txt"));
  // A name that is not there yet is not the same as an existing file.
  EXPECT_FALSE(dieselbe_datei(dir / "neu.txt", dir / "a.txt"));
}

// A loop of symbolic links is reported, none of its links replaced; a read-only file is not
// replaced by a user who may not write it (root may, as with cp).
TEST(DateiAtomarSchreiben, LinkLoopAndReadOnlyFile) {
  test::TempDir dir;
  const fs::path a = dir / "a", b = dir / "b";
  // a and b point at each other, so resolving either one ends in ELOOP.
  fs::create_symlink(b, a);
  fs::create_symlink(a, b);
  std::string fehler;
  EXPECT_FALSE(datei_atomar_schreiben(a, "neu", &fehler));
  EXPECT_EQ(fehler, a.string() + ": zu viele symbolische Verknüpfungen");
  EXPECT_TRUE(fs::is_symlink(a));
  EXPECT_TRUE(fs::is_symlink(b));
  // Neither link was replaced by a file.
  EXPECT_EQ(fs::read_symlink(a), b);

  const fs::path nur_lesen = dir / "nur-lesen.txt";
  { std::ofstream(nur_lesen) << "alt"; }
  fs::permissions(nur_lesen,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Root is skipped only here, after the loop checks, which hold for root as well.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
  EXPECT_FALSE(datei_atomar_schreiben(nur_lesen, "neu", &fehler));
  EXPECT_EQ(fehler, nur_lesen.string() + ": keine Berechtigung");
}

}  // namespace
}  // namespace zub
