// SPDX-License-Identifier: GPL-3.0-or-later
// zub backups: the chip contents burn and erase kept before they wrote, newest first, and
// --prune N to keep only the newest N.
#include <cstdio>
#include <ostream>
#include <string>

#include "cli/commands.h"
#include "cli/hilfe.h"
#include "common/meldungen.h"
#include "operations/burn_plan.h"

namespace zub::cli {

int backups(const Optionen& o, const Umgebung& env) {
  if (o.prune) {
    std::string fehler;
    const int entfernt = prune_backups(*o.prune, fehler);
    if (entfernt < 0) {
      env.err << "zub backups: " << fehler << "\n";
      return kQuelltextFehler;
    }
    char text[80];
    std::snprintf(text, sizeof text, std::string(meldung::kSicherungenEntfernt).c_str(), entfernt);
    env.out << text << "\n";
    return kOk;
  }
  const auto alle = list_backups();
  if (alle.empty()) {
    env.err << meldung::kKeineSicherungen << backups_dir().string() << "\n";
    return kOk;
  }
  // One line a backup: time, type, size, checksum, port; the file's path last, to burn it back.
  for (const Backup& b : alle)
    env.out << backup_line(b) << "  " << b.datei.string() << "\n";
  return kOk;
}

}  // namespace zub::cli
