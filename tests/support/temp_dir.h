// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh directory per test, removed with everything in it afterwards; the whole-file helpers
// come with it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/dateien.h"

namespace zub::test {

class TempDir {
 public:
  TempDir() {
    std::string muster = (std::filesystem::temp_directory_path() / "zub-test-XXXXXX").string();
    if (::mkdtemp(muster.data()) == nullptr) std::abort();
    path_ = muster;
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have taken the write permission away.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace zub::test
