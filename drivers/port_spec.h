// SPDX-License-Identifier: GPL-3.0-or-later
// The --port text, split once where it comes in (the command line, ZUB.ini's Brenner line, the
// window's choice) and held as this value from there on: the adapter's kind, its target and its
// options, as flashrom splits "-p name:key=value,...". "ch341a:3-7,speed=400" is kind ch341a,
// target "3-7", option speed=400; "sim:chip.bin,wp,page=4" is kind sim, target chip.bin, options
// wp and page=4; "sim,wp" has no target. Each adapter then takes its own options by name
// (drivers/KIND/KIND_driver.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

struct PortOption {
  std::string name;
  std::optional<std::string> value;  // after "=", nothing for a switch ("wp")
  std::string text;                  // as typed, for a message
};

struct PortSpec {
  std::string text;                   // the whole --port text, for messages and the backups
  std::string kind;                   // before the first ':' or ','
  std::optional<std::string> target;  // after ':' up to the first ','; nothing without ':'
  std::vector<PortOption> options;

  static PortSpec parse(std::string_view text);
  bool operator==(const PortSpec& other) const { return text == other.text; }
};

}  // namespace zub
