// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as a user runs it, in a directory of the test's own: zub(args) gives the exit
// code, and out and err hold what that run printed.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "drivers/programmer.h"
#include "tests/support/temp_dir.h"

namespace zub::test {

class ZubLauf : public ::testing::Test {
 protected:
  // zugang: fakes of the kernel and libusb for the adapters (nullptr: this machine's).
  int zub(std::vector<std::string> args, const DeviceAccess* zugang = nullptr) {
    out.str("");
    err.str("");
    args.insert(args.begin(), "zub");
    cli::Umgebung env{dir.path(), out, err, err_terminal, zugang};
    return cli::run(args, env).value_or(-1);
  }

  TempDir dir;
  bool err_terminal = false;  // standard error taken as a terminal
  std::ostringstream out, err;
};

}  // namespace zub::test
