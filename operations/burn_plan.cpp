// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/burn_plan.h"

#include <algorithm>
#include <ctime>
#include <string_view>

#include "bus/byte_walk.h"
#include "bus/chip_bus.h"
#include "chips/ic_typen.h"
#include "common/crc32.h"
#include "common/meldungen.h"
#include "common/verzeichnis.h"
#include "drivers/programmer.h"
#include "operations/erkennung.h"
#include "operations/unterschiede.h"

namespace zub {

namespace {

std::optional<uint32_t> crc_of(std::span<const uint8_t> bytes) {
  return crc32(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The byte walk of the types of one word address byte; its probe knows no reason, the adapter
// may.
OperationResult walk(Programmer& hardware, const ChipSpec& chip, OperationHost& host,
                     std::span<const uint8_t> image) {
  Brenn_Daten daten{};
  std::copy_n(image.begin(), std::min(image.size(), daten.size()), daten.begin());
  OperationResult r = burn_chip(hardware.parallel_port()->walk(), chip, host, daten);
  if (r.kind == OperationResult::Kind::NoAdapter) r.reason = hardware.hinweis();
  return r;
}

}  // namespace

std::optional<Erkennung> contradicting_type(Programmer& hardware, const ChipSpec& chip) {
  if (!probe_adapter(hardware).ok() || gleichfoermig(hardware.bus(), chip.device_code))
    return std::nullopt;
  Erkennung found = chip_erkennen(hardware.bus(), chip.device_code, chip.chip_select);
  if (!found.sicher() || found.kandidaten.front() == chip.type) return std::nullopt;
  return found;
}

OperationResult probe_adapter(Programmer& hardware) {
  BusResult probe = hardware.bus().probe();
  if (probe.ok()) return {};
  OperationResult r;
  r.kind = OperationResult::Kind::NoAdapter;
  r.reason = std::move(probe.reason);
  r.kein_zugriff = probe.kein_zugriff;
  return r;
}

std::size_t pages_touched(std::span<const Bereich> ranges, int page_size) {
  std::size_t n = 0;
  int64_t last = -1;
  for (const Bereich& b : ranges) {
    if (b.anzahl == 0) continue;
    const int64_t first = b.anfang / page_size;
    const int64_t end = (b.ende() - 1) / page_size;
    n += static_cast<std::size_t>(end - std::max(first, last + 1) + 1);
    last = std::max(last, end);
  }
  return n;
}

BurnOutcome burn(Programmer& hardware, const ChipSpec& chip, const BurnPlan& plan,
                 OperationHost& host) {
  BurnOutcome e;
  const IcTyp& typ = chip.row();
  const auto bytes = static_cast<std::size_t>(typ.bytes);
  std::vector<uint8_t> filled;
  std::span<const uint8_t> image = plan.image;
  if (plan.command == Command::Erase) {
    filled.assign(bytes, plan.fill);
    image = filled;
  }
  image = image.first(std::min(image.size(), bytes));
  const std::vector<Bereich> whole = all_addresses(image.size());
  const std::span<const Bereich> ranges = plan.ranges.empty() ? whole : plan.ranges;

  e.walked = plan.byte_walk && !plan.patch && walks_bytes(hardware, chip);
  e.compared = !e.walked && !plan.all_pages;
  // An error window still open stops the byte walk before its first byte, and with it the reads
  // that would come before it: the chip sees nothing.
  const bool walk_stops = e.walked && (host.adapter_error_open() || host.chip_error_open());
  if (plan.check_type && !walk_stops) {
    host.stage(Stage::Check);
    if (const std::optional<Erkennung> other = contradicting_type(hardware, chip)) {
      e.other_type = std::string(other->kandidaten.front()->name);
      e.evidence = other->beleg;
      return e;
    }
  }
  // The chip's content, for the backup and for the pages that differ, read before the first
  // write; a chip that stops answering on the way leaves it untouched.
  std::vector<uint8_t> old;
  if ((plan.backup || e.compared) && !walk_stops) {
    e.stage = Stage::Backup;
    host.stage(Stage::Backup);
    old.assign(bytes, 0);
    e.result =
        on_chip(hardware, chip, host, [&](ChipBus& chip) { return fast_read(chip, host, old); });
    if (!e.result.ok()) return e;
    // Named by the type the bytes were read as, never by a name the table does not know.
    if (plan.backup && !(e.backup = keep_backup(old, typ.name, plan.port, e.backup_error)))
      return e;
    if (e.backup) host.backup_kept(e.backup->datei.string());
  }

  e.stage = Stage::Write;
  host.stage(Stage::Write);
  const int page = chip.page();
  if (e.walked) {
    e.pages.written = pages_touched(ranges, page);
    e.result = walk(hardware, chip, host, image);
    if (e.result.ok() && plan.verify) {
      e.stage = Stage::Verify;
      host.stage(Stage::Verify);
      e.result = on_chip(hardware, chip, host,
                         [&](ChipBus& chip) { return verify_chip(chip, host, image, ranges); });
    }
  } else if (!e.compared) {
    e.pages.written = pages_touched(ranges, page);
    e.result = on_chip(hardware, chip, host, [&](ChipBus& chip) {
      return fast_burn(chip, host, image, plan.verify, ranges);
    });
  } else {
    // A patch leaves the chip's other bytes as they are.
    const std::vector<uint8_t> neu = mit_flicken(old, image, ranges);
    e.result = on_chip(hardware, chip, host, [&](ChipBus& chip) {
      return burn_changes(chip, host, old, neu, plan.verify, e.pages);
    });
    // The pages written were read back, the others read a moment before.
    if (e.result.ok() && plan.verify) e.crc = crc_of(neu);
    return e;
  }
  if (e.result.ok() && plan.verify && !plan.patch) e.crc = crc_of(image);
  return e;
}

OperationResult verify(Programmer& hardware, const ChipSpec& chip, const BurnPlan& plan,
                       OperationHost& host) {
  const std::size_t bytes = chip.bytes();
  const std::span<const uint8_t> image = plan.image.first(std::min(plan.image.size(), bytes));
  host.stage(Stage::Verify);
  return on_chip(hardware, chip, host,
                 [&](ChipBus& chip) { return verify_chip(chip, host, image, plan.ranges); });
}

std::filesystem::path backups_dir() {
  return BackupStore::standard().dir();
}

std::vector<Backup> list_backups() {
  return BackupStore::standard().liste();
}

int prune_backups(std::size_t n, std::string& fehler) {
  return BackupStore::standard().ausduennen(n, fehler);
}

std::optional<std::vector<uint8_t>> read_backup(const Backup& b, std::string& fehler) {
  const std::string pfad = b.datei.string() + ": ";
  const IcTyp* typ = ic_typ_suchen(b.ic_typ);
  if (!typ) {
    fehler = pfad + fill(meldung::kSicherungUnbekannterTyp, {b.ic_typ});
    return std::nullopt;
  }
  // One byte beyond the type's size is enough to tell a file that is too long.
  const auto soll = static_cast<std::size_t>(typ->bytes);
  std::string bytes;
  if (!datei_anfang_lesen(b.datei, soll + 1, bytes, &fehler)) return std::nullopt;
  if (bytes.size() != soll) {
    std::error_code ec;
    const std::uintmax_t groesse = std::filesystem::file_size(b.datei, ec);
    fehler =
        pfad + fill(meldung::kSicherungFalscheGroesse,
                    {std::to_string(ec ? bytes.size() : groesse), b.ic_typ, std::to_string(soll)});
    return std::nullopt;
  }
  // A file changed since it was kept no longer holds the chip's content its name stands for.
  if (const uint32_t crc = crc32(bytes); crc != b.crc) {
    fehler = pfad + fill(meldung::kSicherungFalscheCrc, {crc_text(crc), crc_text(b.crc)});
    return std::nullopt;
  }
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::optional<Backup> keep_backup(std::span<const uint8_t> bytes, std::string_view type_name,
                                  const std::string& port, std::string& fehler) {
  return BackupStore::standard().behalten(std::string(bytes.begin(), bytes.end()),
                                          std::string(type_name), port, std::time(nullptr), fehler);
}

}  // namespace zub
