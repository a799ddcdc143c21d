// SPDX-License-Identifier: GPL-3.0-or-later
// The window behind `zub [--port PORT]`: built with Qt Widgets (fenster.cpp) or, in a build
// without them, a German word that this zub has no window (ohne_fenster.cpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "drivers/port_spec.h"

namespace zub::start {

// A mistake in the call: the reason and the usage on standard error, exit 64 (main.cpp).
int aufruf_fehler(const std::string& grund);

// Where the translations are: beside the executable (the build tree) or in the installation's
// share/locale (main.cpp).
std::vector<std::filesystem::path> locale_dirs();

// Runs the window until it closes; the exit code.
int fenster(int argc, char** argv, const std::optional<zub::PortSpec>& port_spec,
            const std::filesystem::path& programm_verzeichnis);

}  // namespace zub::start
