// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/verzeichnis.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

// Counts the entries directly in dir, not below it; the atomic-write tests use it to show that no
// temporary file is left beside the target.
size_t eintraege(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
    ++n;
  return n;
}

// The new content is built with an explicit length of 8 so that its NUL byte is kept; replacing
// 10000 bytes with it must leave no tail of the old content.
TEST(DateiAtomar, ReplacesTheWholeFile) {
  test::TempDir dir;
  test::schreiben(dir / "a.txt", std::string(10000, 'x'));
  const std::string neu("kurz\r\n\0\xFF", 8);
  std::string fehler;
  ASSERT_TRUE(datei_atomar_schreiben(dir / "a.txt", neu, &fehler)) << fehler;
  EXPECT_EQ(test::lesen(dir / "a.txt"), neu);
  EXPECT_EQ(eintraege(dir.path()), 1u);
}

// The replaced file's mode 0640 must carry over to the new file, compared with all twelve
// permission bits.
TEST(DateiAtomar, KeepsThePermissionsOfTheReplacedFile) {
  test::TempDir dir;
  test::schreiben(dir / "a.txt", "alt");
  ::chmod((dir / "a.txt").c_str(), 0640);
  ASSERT_TRUE(datei_atomar_schreiben(dir / "a.txt", "neu"));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Writing through a symlink changes the target's content and leaves the link a link.
TEST(DateiAtomar, WritesThroughALink) {
  test::TempDir dir;
  test::schreiben(dir / "ziel.txt", "alt");
  fs::create_symlink("ziel.txt", dir / "link.txt");
  ASSERT_TRUE(datei_atomar_schreiben(dir / "link.txt", "neu"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(test::lesen(dir / "ziel.txt"), "neu");
}

// The rename onto a non-empty directory fails; the directory and its content stay untouched, and
// only one entry remains, so the temporary file was removed.
TEST(DateiAtomar, FailedRenameLeavesTheOldEntryAndNoTemporaryFile) {
  test::TempDir dir;
  // A non-empty directory of the file's name cannot be replaced by a file.
  fs::create_directory(dir / "ZUB.ini");
  test::schreiben(dir / "ZUB.ini" / "drin", "alt");
  std::string fehler;
  EXPECT_FALSE(datei_atomar_schreiben(dir / "ZUB.ini", "neu", &fehler));
  EXPECT_EQ(fehler, (dir / "ZUB.ini").string() + ": ein Verzeichnis dieses Namens ist im Weg");
  EXPECT_EQ(test::lesen(dir / "ZUB.ini" / "drin"), "alt");
  EXPECT_EQ(eintraege(dir.path()), 1u);
}

// Read and search only: no temporary file can be created beside ZUB.ini; root is skipped because
// it passes such permission checks.
TEST(DateiAtomar, UnwritableDirectoryLeavesTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any directory";
  test::TempDir dir;
  test::schreiben(dir / "ZUB.ini", "alt");
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  std::string fehler;
  EXPECT_FALSE(datei_atomar_schreiben(dir / "ZUB.ini", "neu", &fehler));
  EXPECT_EQ(fehler, (dir / "ZUB.ini").string() + ": keine Berechtigung");
  EXPECT_EQ(test::lesen(dir / "ZUB.ini"), "alt");
}

// A 100-byte soft limit on file size makes the 1000-byte write fail; SIGXFSZ is ignored because
// its default action would end the test process, so the write reports an error instead.
TEST(DateiAtomar, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  test::TempDir dir;
  test::schreiben(dir / "a.txt", "alt");
  // A file size limit makes the write fail part way, as a full disk would.
  struct rlimit vorher {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &vorher), 0);
  struct rlimit klein = vorher;
  klein.rlim_cur = 100;
  auto* alt_signal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &klein), 0);
  std::string fehler;
  const bool ok = datei_atomar_schreiben(dir / "a.txt", std::string(1000, 'n'), &fehler);
  ::setrlimit(RLIMIT_FSIZE, &vorher);
  std::signal(SIGXFSZ, alt_signal);
  EXPECT_FALSE(ok);
  EXPECT_EQ(fehler, (dir / "a.txt").string() + ": Grenze der Dateigröße erreicht");
  EXPECT_EQ(test::lesen(dir / "a.txt"), "alt");
  EXPECT_EQ(eintraege(dir.path()), 1u);
}

// Binary bytes come back exactly; a missing path or a directory gives false and leaves the string
// as the caller had it.
TEST(DateiLesen, WholeFileOrFalse) {
  test::TempDir dir;
  const std::string bytes("a\0b\r\n\x80", 6);
  test::schreiben(dir / "a.bin", bytes);
  std::string gelesen = "vorher";
  ASSERT_TRUE(datei_lesen(dir / "a.bin", gelesen));
  EXPECT_EQ(gelesen, bytes);
  gelesen = "vorher";
  EXPECT_FALSE(datei_lesen(dir / "fehlt.bin", gelesen));
  EXPECT_FALSE(datei_lesen(dir.path(), gelesen));
  EXPECT_EQ(gelesen, "vorher");
}

// The fourth argument bounds the size in bytes: a file of exactly 5 bytes is read with bound 5,
// but fails with bound 4.
TEST(DateiLesen, NothingBeyondTheBound) {
  test::TempDir dir;
  test::schreiben(dir / "a.bin", "12345");
  std::string gelesen = "vorher";
  std::string fehler;
  ASSERT_TRUE(datei_lesen(dir / "a.bin", gelesen, &fehler, 5));
  EXPECT_EQ(gelesen, "12345");
  // A failed read leaves what the caller had.
  gelesen = "vorher";
  EXPECT_FALSE(datei_lesen(dir / "a.bin", gelesen, &fehler, 4));
  EXPECT_EQ(gelesen, "vorher");
  EXPECT_FALSE(datei_lesen(dir / "fehlt.bin", gelesen, &fehler, 4));
  EXPECT_EQ(gelesen, "vorher");
  // A device without an end: the bound ends the reading.
  EXPECT_FALSE(datei_lesen("/dev/zero", gelesen, &fehler, 100000));
  EXPECT_EQ(gelesen, "vorher");
}

// A writable first argument is returned as it stands, without looking at the others;
// programm_verzeichnis uses the running executable's directory from /proc/self/exe.
TEST(ProgrammVerzeichnis, ExecutableDirectoryWhenWritable) {
  test::TempDir dir;
  EXPECT_EQ(programm_verzeichnis_waehlen(dir.path(), "/nicht/benutzt", "/nicht/benutzt"),
            dir.path());
  const fs::path exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
  if (::access(exe_dir.c_str(), W_OK) != 0) GTEST_SKIP() << "the build directory is read-only";
  EXPECT_EQ(programm_verzeichnis(), exe_dir);
}

// With the first directory not writable, an absolute second argument plus "zub" is chosen; an
// empty, null or relative one falls back to the home directory's .local/share/zub, and the chosen
// directory is created.
TEST(ProgrammVerzeichnis, PerUserDataDirectoryOtherwise) {
  test::TempDir dir;
  const fs::path fehlt = dir / "fehlt";  // not writable: it does not exist
  const std::string xdg = (dir / "xdg").string();
  const std::string home = (dir / "home").string();
  struct Fall {
    const char* xdg;
    const char* home;
    fs::path erwartet;
  };
  const Fall faelle[] = {
      {xdg.c_str(), home.c_str(), dir / "xdg" / "zub"},
      {"", home.c_str(), dir / "home" / ".local" / "share" / "zub"},
      {nullptr, home.c_str(), dir / "home" / ".local" / "share" / "zub"},
      {"relativ/pfad", home.c_str(), dir / "home" / ".local" / "share" / "zub"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.erwartet.string());
    EXPECT_EQ(programm_verzeichnis_waehlen(fehlt, f.xdg, f.home), f.erwartet);
    EXPECT_TRUE(fs::is_directory(f.erwartet));
  }
}

// An installed program never writes beside itself, also not as root, who may write there.
TEST(ProgrammVerzeichnis, NeverASystemDirectory) {
  // The checked paths show that system directories are matched by whole path components: /usr2 and
  // /optisch begin like /usr and /opt but are free.
  test::TempDir dir;
  const std::string xdg = (dir / "xdg").string();
  for (const char* system : {"/usr/bin", "/usr/local/bin", "/bin", "/opt/zub/bin", "/usr"}) {
    SCOPED_TRACE(system);
    EXPECT_TRUE(system_verzeichnis(system));
    EXPECT_EQ(programm_verzeichnis_waehlen(system, xdg.c_str(), "/nicht/benutzt"),
              dir / "xdg" / "zub");
  }
  for (const char* frei : {"/usr2", "/home/u/zub", "/optisch", "/tmp"})
    EXPECT_FALSE(system_verzeichnis(frei)) << frei;
}

}  // namespace
}  // namespace zub
