// SPDX-License-Identifier: GPL-3.0-or-later
// Device nodes and FIFOs of the test's own, in its temporary directory (never the system's
// /dev): the memory devices of Linux under other names.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

namespace zub::test {

struct Geraet {
  unsigned major_nr, minor_nr;
};
inline constexpr Geraet kNull{1, 3};  // takes every byte
inline constexpr Geraet kZero{1, 5};  // zeros without end
inline constexpr Geraet kFull{1, 7};  // every write fails: no space left

// False where device nodes cannot be made (not root).
inline bool geraet_anlegen(const std::filesystem::path& p, Geraet g) {
  return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(g.major_nr, g.minor_nr)) == 0;
}

inline bool ist_geraet(const std::filesystem::path& p, Geraet g) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) == g.major_nr &&
         minor(st.st_rdev) == g.minor_nr;
}

}  // namespace zub::test
