// The subcommands, behind the shared option parser of cli.cpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "common/modul.h"

namespace zub::cli {

// Exit codes.
inline constexpr int kOk = 0;
inline constexpr int kQuelltextFehler = 1;  // "Zeile N: MESSAGE"
inline constexpr int kHardwareFehler = 2;   // "Brenner nicht gefunden !", "IC antwortet nicht !"
inline constexpr int kUsage = 64;

struct Optionen {
  std::string befehl;                 // read, burn, convert, list
  std::optional<std::string> port;    // --port
  std::optional<std::string> output;  // -o
  std::optional<std::string> trace;   // --trace (read, burn)
  std::vector<std::string> dateien;   // positional arguments
  ZUB_Modul modul;                    // ZUB.ini's values, --type and --format applied
};

int convert(const Optionen& o, const Umgebung& env);
int list(const Optionen& o, const Umgebung& env);
int read(const Optionen& o, const Umgebung& env);
int burn(const Optionen& o, const Umgebung& env);

}  // namespace zub::cli
