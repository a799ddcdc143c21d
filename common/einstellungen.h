// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file ZUB.ini: nine lines, each value at a fixed place in its line; the window adds
// three lines after them (Brenner, Window Width, Window Height), known by their labels, and last
// the language the options chose (Sprache = de or en; no line for the system's language).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/modul.h"

namespace zub {

// Reads ZUB.ini from dir into modul. Returns false when the file could not be read to its ninth
// line: the defaults are then set (the window position keeps what was read before the failure)
// and the caller shows the options window.
bool Einstellungen_Laden(ZUB_Modul& modul, const std::filesystem::path& dir);

// The same, from the file's bytes (Windows-1252; CR LF, LF or CR end a line).
bool parse_settings(ZUB_Modul& modul, std::string_view bytes);

// The nine lines as the file holds them (Windows-1252, CR LF); after them, where the window set
// them, the Brenner line and the window's width and height, and the language line.
std::string settings_text(const ZUB_Modul& modul);

// Writes ZUB.ini into dir atomically (a temporary file renamed over the old one).
// Returns false, with a reason in fehler, when it cannot be written.
bool Einstellungen_Speichern(const ZUB_Modul& modul, const std::filesystem::path& dir,
                             std::string* fehler = nullptr);

// The defaults of a missing or unreadable settings file (the window position is not touched).
void set_defaults(ZUB_Modul& modul);

// The language line of ZUB.ini in dir, read before anything else speaks: nothing without one
// (the system's language), and nothing for a file that parse_settings would not read.
std::optional<Language> settings_language(const std::filesystem::path& dir);
std::optional<Language> language_in_settings(std::string_view bytes);

}  // namespace zub
