// SPDX-License-Identifier: GPL-3.0-or-later
// One burn, erase and verify of a whole chip, the same for the window and the command line: the
// plan says which steps run (the type check, the backup, the pages that differ or all of them,
// the byte walk, the read-back with its repair), the host shows them as they come.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bus/chip_bus.h"
#include "common/sicherung.h"
#include "drivers/programmer.h"
#include "operations/erkennung.h"
#include "operations/operations.h"
#include "source/abbild.h"

namespace zub {

class Programmer;

enum class Command { Burn, Erase, Verify };

struct BurnPlan {
  Command command = Command::Burn;
  // Burn and Verify: the bytes from address 0 (what lies beyond the chip is not written). An
  // erase writes fill into every byte instead.
  std::span<const uint8_t> image;
  uint8_t fill = 0xFF;
  // The addresses written and checked; none: the whole image.
  std::span<const Bereich> ranges;
  bool patch = false;       // the chip's other bytes stay as they are
  bool check_type = false;  // a chip that reading shows to be another type is left untouched
  bool backup = true;       // keep the chip's content before the first write reaches it
  bool all_pages = false;   // write every page, not only those that differ from the chip
  bool byte_walk = false;   // the parallel port's walk, byte by byte, where it reaches the type
  bool verify = true;       // read back, write again what differs, and report what still does
  std::string port;         // the adapter as the user named it, kept beside the backup
};

// What a burn or an erase ended with. Nothing was written unless it reached Stage::Write.
struct BurnOutcome {
  OperationResult result;
  Stage stage = Stage::Check;  // the step it ended in
  // The detection is sure the chip is this other type, with its evidence.
  std::string other_type;
  std::string evidence;
  std::optional<Backup> backup;  // the chip's content, kept before the first write
  std::string backup_error;      // "PATH: reason": the backup could not be kept
  bool walked = false;           // the byte walk wrote the chip
  bool compared = false;         // only the pages that differed were written
  PageCount pages;
  // The CRC-32 of the chip's whole content once it is verified (not where the burn did not learn
  // the rest of the chip).
  std::optional<uint32_t> crc;

  bool ok() const { return result.ok() && other_type.empty() && backup_error.empty(); }
};

// Runs plan on chip behind hardware: Burn and Erase.
BurnOutcome burn(Programmer& hardware, const ChipSpec& chip, const BurnPlan& plan,
                 OperationHost& host);

// Verify: does the chip hold the plan's image at its ranges? The adapter's probe first.
OperationResult verify(Programmer& hardware, const ChipSpec& chip, const BurnPlan& plan,
                       OperationHost& host);

// The detection where it is sure that the chip is another type than chip's; nullopt where it
// agrees, cannot decide or fails (the command itself then reports an adapter or chip that does
// not answer). A blank chip is never told apart by reading, and is not asked more than once.
std::optional<Erkennung> contradicting_type(Programmer& hardware, const ChipSpec& chip);

// The adapter's probe as an operation's outcome: NoAdapter with its reason, or Done.
OperationResult probe_adapter(Programmer& hardware);

// op on the chip target behind a probe of the adapter; the probe's failure where it fails.
template <class Op>
OperationResult on_chip(Programmer& hardware, const ChipSpec& target, OperationHost& host,
                        Op&& op) {
  if (OperationResult probe = probe_adapter(hardware); !probe.ok()) return probe;
  host.begin();
  ChipBus chip(hardware.bus(), target);
  return op(chip);
}

// The pages of page_size bytes that a burn of ranges writes, each counted once.
std::size_t pages_touched(std::span<const Bereich> ranges, int page_size);

// The backups of chip contents, kept where the user's state lives.
std::filesystem::path backups_dir();
std::vector<Backup> list_backups();
// Keeps the newest n; how many were removed, or -1 with the reason.
int prune_backups(std::size_t n, std::string& fehler);
// Keeps bytes, read as a chip of type_name through port, before anything writes to the chip.
// nullopt with "PATH: reason" in fehler when it cannot be kept.
// The bytes of a backup, to open or burn back: nullopt with "PATH: reason" in fehler when the
// file cannot be read, its type is unknown, or its size or checksum are not what its name says.
std::optional<std::vector<uint8_t>> read_backup(const Backup& b, std::string& fehler);
std::optional<Backup> keep_backup(std::span<const uint8_t> bytes, std::string_view type_name,
                                  const std::string& port, std::string& fehler);

}  // namespace zub
