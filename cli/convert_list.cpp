// SPDX-License-Identifier: GPL-3.0-or-later
// zub convert and zub list: a chip's bytes from any of the eight kinds of file, without any
// hardware.
#include <optional>
#include <ostream>
#include <string>

#include "chips/ic_typen.h"
#include "cli/commands.h"
#include "cli/dateien.h"
#include "common/meldungen.h"
#include "source/abbild.h"
#include "source/formate.h"

namespace zub::cli {

std::optional<Abbild> einlesen(const Optionen& o, const Umgebung& env) {
  std::string datei;
  if (!eingabe_lesen(o, env, datei)) return std::nullopt;
  AbbildErgebnis e = Abbild_Lesen(datei, o.modul.IC_Typ);
  if (e.fehler) {
    if (e.fehler->zeile == 0 && !datei.empty()) env.err << o.dateien.at(0) << ": ";
    env.err << Fehlertext(*e.fehler) << '\n';
    return std::nullopt;
  }
  return std::move(e.abbild);
}

// Writes the bytes Burn would write, address 0 to the chip's last: for a type the table does
// not know, as Burn does, the 128 bytes of a 24C01.
int convert(const Optionen& o, const Umgebung& env) {
  const std::optional<Abbild> abbild = einlesen(o, env);
  if (!abbild) return kQuelltextFehler;
  return ausgeben(o, env, std::string(abbild->daten.begin(), abbild->daten.end()));
}

// Lists a file as Read lists a chip, in --format: a listing or raw image of every address (0
// where the file leaves a gap), or a HEX or S-record file of the addresses the file fills.
int list(const Optionen& o, const Umgebung& env) {
  const std::optional<Abbild> abbild = einlesen(o, env);
  if (!abbild) return kQuelltextFehler;
  return ausgeben(
      o, env, Daten_Schreiben(abbild->daten, abbild->belegt, o.modul.IC_Typ, o.modul.Datenformat));
}

}  // namespace zub::cli
