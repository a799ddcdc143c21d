// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's help and usage errors as a user sees them: a run that never reaches a
// program directory, with its exit code and both channels.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace zub::test {

struct Lauf {
  int code;
  std::string out;
  std::string err;
};

inline Lauf zub(std::vector<std::string> args) {
  args.insert(args.begin(), "zub");
  std::ostringstream out, err;
  // Help and usage errors never reach ZUB.ini.
  cli::Umgebung env{"/nonexistent-zub-dir", out, err};
  const std::optional<int> code = cli::run(args, env);
  EXPECT_TRUE(code.has_value());
  return {code.value_or(-1), out.str(), err.str()};
}

}  // namespace zub::test
