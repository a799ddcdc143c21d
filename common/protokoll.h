// SPDX-License-Identifier: GPL-3.0-or-later
// The production log of a batch (--log FILE.csv): one row per chip, appended and on disk when
// the chip is done, so a crash loses no finished row. Comma-separated as RFC 4180 has it (CR LF,
// a field with a comma, a quote or a line break in quotes, its quotes doubled), with a header
// row when the file is new.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

struct Protokollzeile {
  std::time_t zeit = 0;
  std::string adapter = {};  // the --port text
  std::string ic_typ = {};
  std::optional<uint64_t> seriennummer = {};
  std::optional<uint32_t> crc = {};  // CRC-32 of the verified content
  std::size_t seiten = 0;            // pages written
  std::string ergebnis = {};         // ok, verify, no chip, adapter, stopped
  std::optional<uint32_t> erste_abweichung = {};
  double sekunden = 0;
};

// The header row and a row, each with its CR LF.
std::string protokoll_kopf();
std::string protokoll_zeile(const Protokollzeile& z);
// One field, quoted where RFC 4180 asks for it.
std::string csv_feld(std::string_view text);
// "2026-12-13T14:05:11+01:00", local time.
std::string iso_zeit(std::time_t t);

class Protokoll {
 public:
  // Opens datei for appending, created with the header row when it is new or empty. nullptr
  // with "PATH: reason" in fehler.
  static std::unique_ptr<Protokoll> oeffnen(const std::filesystem::path& datei,
                                            std::string& fehler);
  ~Protokoll();
  Protokoll(const Protokoll&) = delete;
  Protokoll& operator=(const Protokoll&) = delete;

  // Appends the row in one write and waits until it is on disk; false with the reason.
  bool schreiben(const Protokollzeile& z, std::string& fehler);

 private:
  Protokoll(int fd, std::filesystem::path datei) : fd_(fd), datei_(std::move(datei)) {}
  bool anhaengen(const std::string& text, std::string& fehler);
  int fd_;
  std::filesystem::path datei_;
  std::mutex mutex_;
};

}  // namespace zub
