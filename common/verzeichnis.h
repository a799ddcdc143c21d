// The program's directory: where ZUB.ini, ZUB.tmp, zubf.tmp and the simulated chip live.
#pragma once

#include <filesystem>
#include <string>

namespace zub {

// The directory of the executable when it is writable, else the per-user data directory
// ($XDG_DATA_HOME/zub or ~/.local/share/zub), created when missing.
std::filesystem::path programm_verzeichnis();

// The choice behind programm_verzeichnis, with the executable's directory and the two
// environment values given (null when unset), so it can be exercised without moving the
// executable.
std::filesystem::path programm_verzeichnis_waehlen(const std::filesystem::path& exe_dir,
                                                   const char* xdg_data_home, const char* home);

// Writes bytes to path through a temporary file in the same directory renamed over the old
// one, so a crash or a full disk never leaves half a file. Returns false with a reason.
bool datei_atomar_schreiben(const std::filesystem::path& path, const std::string& bytes,
                            std::string* fehler = nullptr);

// Reads a whole file; false when it cannot be read.
bool datei_lesen(const std::filesystem::path& path, std::string& bytes);

// Reads a whole file of at most grenze bytes; false when it cannot be read or is longer, which
// *zu_gross then tells. Nothing beyond grenze is read, also from a pipe or a device.
bool datei_lesen(const std::filesystem::path& path, std::string& bytes, size_t grenze,
                 bool* zu_gross = nullptr);

}  // namespace zub
