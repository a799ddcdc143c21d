// SPDX-License-Identifier: GPL-3.0-or-later
// The chip's old content, kept before anything overwrites it: raw images in
// $XDG_STATE_HOME/zub/backups (~/.local/state/zub/backups), one file a backup, named by the
// time in UTC, the chip type and the CRC-32 of the bytes
// ("2026-12-13T14-05-11Z_24C256_3fa9c1e2.bin"), so a backup burns back like any raw image. Older
// names carry the local time without the "Z"; they are still listed, and every backup is ordered
// by the moment its name stands for. Which --port it came
// from stands beside it in "NAME.port". The same content is never kept twice: a newer name is a
// hard link to the file already there.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zub {

// $XDG_STATE_HOME/zub, or HOME/.local/state/zub when XDG_STATE_HOME is unset or not absolute
// (the two values given, null when unset); empty when neither tells a place.
std::filesystem::path zustand_verzeichnis(const char* xdg_state_home, const char* home);
// The same from the environment.
std::filesystem::path zustand_verzeichnis();

struct Backup {
  std::filesystem::path datei;
  std::string zeit;  // "2026-12-13T14-05-11Z" (UTC), or as an older name has it, local time
  std::time_t zeitpunkt = 0;  // the moment the name stands for
  std::string ic_typ;         // "24C256"
  uint32_t crc = 0;
  std::uintmax_t bytes = 0;
  std::string port;  // the --port text, empty when unknown
};

class BackupStore {
 public:
  // dir: the backups' directory, created when missing (mode 0700: a chip may hold codes).
  explicit BackupStore(std::filesystem::path dir) : dir_(std::move(dir)) {}
  // The directory of the environment: zustand_verzeichnis()/backups.
  static BackupStore standard();

  const std::filesystem::path& dir() const { return dir_; }

  // Keeps bytes as the backup of a chip of type ic_typ read through port, at time jetzt, on disk
  // before it returns (written through a temporary file and renamed, so no half backup is ever
  // seen). nullopt with "PATH: reason" in fehler when it cannot be kept.
  std::optional<Backup> behalten(const std::string& bytes, const std::string& ic_typ,
                                 const std::string& port, std::time_t jetzt, std::string& fehler);
  // Every backup, newest first.
  std::vector<Backup> liste() const;
  // Keeps the newest n and removes the others; how many were removed, or -1 with the reason.
  int ausduennen(std::size_t n, std::string& fehler);

 private:
  std::filesystem::path dir_;
};

// "3fa9c1e2"
std::string crc_text(uint32_t crc);

// A backup as `zub backups` and the window list it: the time of its name, the type, "32768
// Bytes", the checksum and the port it came from ("-" where that is unknown).
struct BackupRow {
  std::string zeit;
  std::string ic_typ;
  std::string groesse;
  std::string crc;
  std::string port;
};
BackupRow backup_row(const Backup& b);
// The row's columns in one line, two blanks between them.
std::string backup_line(const Backup& b);

}  // namespace zub
