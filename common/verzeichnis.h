// SPDX-License-Identifier: GPL-3.0-or-later
// The program's directory (where ZUB.ini, ZUB.tmp, zubf.tmp and the simulated chip live), and
// the one way the program reads and writes its files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace zub {

// The directory of the executable when it is writable and not a system directory (/usr, /bin,
// /opt, ... where packages install), else the per-user data directory ($XDG_DATA_HOME/zub or
// ~/.local/share/zub), created when missing; for root too.
std::filesystem::path programm_verzeichnis();

// Whether dir lies in the directories that packages own (/usr, /bin, /sbin, /lib..., /opt, /etc,
// /snap), through its links.
bool system_verzeichnis(const std::filesystem::path& dir);

// The choice behind programm_verzeichnis, with the executable's directory and the two
// environment values given (null when unset), so it can be exercised without moving the
// executable.
std::filesystem::path programm_verzeichnis_waehlen(const std::filesystem::path& exe_dir,
                                                   const char* xdg_data_home, const char* home);

// The largest text the program reads (a source text, a file opened in the editor): far beyond
// the listing of any chip, small enough that /dev/zero or a wrong file cannot eat the memory.
inline constexpr std::size_t kTextGrenze = std::size_t{64} << 20;

// Writes bytes to path so that nothing is half written and nothing is replaced by mistake:
// - a regular file or a new name gets a temporary file ".zub-XXXXXX.tmp" in the same directory,
//   renamed over the old one; the new file keeps the old one's owner, group and mode (another
//   hard link of the old file keeps the old bytes: the name gets a new file);
// - a symbolic link is followed, and its target written so;
// - a device, a FIFO or a terminal is written directly, never replaced.
// Temporary files that a killed run left in the directory are removed first; SIGINT, SIGTERM
// and SIGHUP during the write remove the temporary file before the program ends, and a file
// size limit ends the write with a reason instead of the program. Returns false with
// "PATH: reason" in fehler.
bool datei_atomar_schreiben(const std::filesystem::path& path, const std::string& bytes,
                            std::string* fehler = nullptr);

// Reads a whole file of at most grenze bytes; false with "PATH: reason" in fehler when it
// cannot be read or is larger.
bool datei_lesen(const std::filesystem::path& path, std::string& bytes,
                 std::string* fehler = nullptr, std::size_t grenze = kTextGrenze);

// Reads the first n bytes of a file, fewer when it is shorter: an image is read only as far as
// a chip reaches, so a device without end ends too.
bool datei_anfang_lesen(const std::filesystem::path& path, std::size_t n, std::string& bytes,
                        std::string* fehler = nullptr);

// Why a file operation failed (an errno value), in the program's language.
enum class Zugriff { Lesen, Schreiben };
std::string fehlergrund(int fehlernummer, Zugriff zugriff);

// Whether two names reach the same file (device and inode); names of which one does not exist
// are compared after following their links.
bool dieselbe_datei(const std::filesystem::path& a, const std::filesystem::path& b);

// Reads a whole file of at most grenze bytes; false when it cannot be read or is longer, which
// *zu_gross then tells. Nothing beyond grenze is read, also from a pipe or a device.
bool datei_lesen(const std::filesystem::path& path, std::string& bytes, size_t grenze,
                 bool* zu_gross = nullptr);

}  // namespace zub
