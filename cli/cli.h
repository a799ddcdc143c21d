// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of zub: the subcommands of the table in cli/hilfe.h.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zub {
struct DeviceAccess;
}

namespace zub::cli {

struct Umgebung {
  std::filesystem::path programm_verzeichnis;  // where ZUB.ini (defaults) and ZUB-Chip.bin live
  std::ostream& out;
  std::ostream& err;
  // Standard error is a terminal: the device commands show a progress line there.
  bool err_terminal = false;
  // Where the adapters are reached (tests put fakes here); nullptr: the system's.
  const DeviceAccess* zugang = nullptr;
  // Standard output is a terminal: burn --batch rings the bell after each chip.
  bool out_terminal = false;
};

// Runs a subcommand when args[1] names one and returns its exit code; returns nothing when there is
// no subcommand (the caller opens the window).
// args[0] is the program name.
std::optional<int> run(const std::vector<std::string>& args, const Umgebung& env);

}  // namespace zub::cli
