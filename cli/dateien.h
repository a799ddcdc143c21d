// SPDX-License-Identifier: GPL-3.0-or-later
// The files of the subcommands: the text or image they read, the listing or image they write,
// and the check that no output is one of the inputs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "cli/commands.h"

namespace zub::cli {

// Reads the command's file argument: a whole text (at most kTextGrenze bytes), or with anfang
// only its first bytes (an image, as far as the chip reaches). False after the message
// "zub BEFEHL: PATH: reason" on standard error.
bool eingabe_lesen(const Optionen& o, const Umgebung& env, std::string& bytes,
                   std::optional<std::size_t> anfang = std::nullopt);

// Writes bytes to the file of -o, else to standard output, flushed and checked: kOk, or
// kQuelltextFehler after the reason on standard error.
int ausgeben(const Optionen& o, const Umgebung& env, const std::string& bytes);

// kUsage after the message when a file the command writes (-o, --trace, the chip image of a
// burn) is a file it also reads or writes otherwise (the file argument, the chip image of
// --port sim, the other output); compared by device and inode, so links count too.
std::optional<int> dieselbe_datei_pruefen(const Optionen& o, const Umgebung& env);

}  // namespace zub::cli
