// SPDX-License-Identifier: GPL-3.0-or-later
// The subcommands, behind the shared option parser of cli.cpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "common/modul.h"
#include "common/seriennummer.h"
#include "drivers/port_spec.h"
#include "source/abbild.h"

namespace zub::cli {

// Exit codes.
inline constexpr int kOk = 0;
inline constexpr int kQuelltextFehler = 1;  // "Zeile N: MESSAGE"
inline constexpr int kHardwareFehler = 2;   // "Brenner nicht gefunden !", "IC antwortet nicht !"
inline constexpr int kNichtGehalten = 3;    // the chip does not hold what was burnt
inline constexpr int kUnsicher = 4;         // reading alone cannot tell the chip's type
inline constexpr int kUsage = 64;

struct Optionen {
  std::string befehl;  // read, burn, ..., scan, detect
  // The adapter of this command: the first --port, else ZUB.ini's Brenner; nothing for the
  // parallel port at Port_Adresse.
  std::optional<PortSpec> port;
  std::vector<PortSpec> ports;  // every --port, in order (burn --batch takes several), or that one
  std::optional<std::string> output;  // -o
  std::optional<std::string> trace;   // --trace (read, burn)
  std::vector<std::string> dateien;   // positional arguments
  bool byte_writes = false;           // --byte-writes: the window's walk, byte by byte
  bool byte_reads = false;            // --byte-reads
  bool no_verify = false;             // --no-verify
  bool patch = false;                 // --patch: only the addresses the file names
  bool strict = false;                // --strict: a DEZ or ASCII line's warning is an error
  bool no_backup = false;             // --no-backup: keep no copy of the chip's old content
  bool all_pages = false;             // --all-pages: write every page, not only those that differ
  std::optional<std::size_t> prune;   // --prune N (backups): keep the newest N
  std::optional<int> page_size;       // --page-size N: the chip's page instead of its row's
  uint8_t fill = 0xFF;                // --fill BYTE (erase)
  uint8_t chip_select = 0;            // --chip-select N: the levels of A2 A1 A0
  std::optional<std::string> typ;     // --type, as IC_Typ spells it
  bool typ_auto = false;              // --type auto: the type the read-only detection is sure of
  bool eeprom = false;                // --eeprom (scan): the EEPROM range only
  bool write_test = false;            // --write-test (detect): decide by writing, then restore
  std::optional<int> speed;           // --speed KHZ: the bus clock; the adapter decides
  std::optional<std::string> format;  // --format, as Datenformat spells it
  // --format of burn, verify, convert: the kind of the file.
  Eingabeart eingabe = Eingabeart::Erkennen;
  bool force = false;  // --force: write also on a bus of the PC itself, or against the detection
  bool chip_select_gegeben = false;  // --chip-select was given
  ZUB_Modul modul;                   // ZUB.ini's values, --type and --format applied
  // burn --batch: chip after chip, with serial numbers and a log.
  bool batch = false;
  std::optional<long> count;               // --count N
  std::optional<Serienfeld> serial;        // --serial ADDR:LEN[,ART]
  std::optional<uint64_t> serial_start;    // --serial-start N
  uint64_t serial_step = 1;                // --serial-step K
  std::optional<std::string> serial_name;  // --serial-name NAME
  std::optional<std::string> log;          // --log FILE.csv
};

// The file of the command, any of the eight kinds told by its content, for the chip type of
// the options; nothing after the message. An error of a line is reported as Burn reports it
// ("Zeile N: ..."); one of the whole file names the file. A line that DEZ or ASCII read in a
// way its writer may not have meant is a warning ("Warnung: Zeile N: ..."), with --strict an
// error of each such line ("Fehler (--strict): Zeile N: ...") and nothing after them.
// An ambiguous file sets code to kUsage, any other failure to kQuelltextFehler.
std::optional<Abbild> einlesen(const Optionen& o, const Umgebung& env, int& code);

int convert(const Optionen& o, const Umgebung& env);
int list(const Optionen& o, const Umgebung& env);
int read(const Optionen& o, const Umgebung& env);
int burn(const Optionen& o, const Umgebung& env);
// burn --batch: one loop per --port, chip after chip (cli/serie.cpp).
int burn_batch(const Optionen& o, const Umgebung& env);
int verify(const Optionen& o, const Umgebung& env);
int erase(const Optionen& o, const Umgebung& env);
int ports(const Optionen& o, const Umgebung& env);
int scan(const Optionen& o, const Umgebung& env);
int detect(const Optionen& o, const Umgebung& env);
int backups(const Optionen& o, const Umgebung& env);

}  // namespace zub::cli
