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

std::optional<Abbild> einlesen(const Optionen& o, const Umgebung& env, int& code) {
  code = kQuelltextFehler;
  std::string datei;
  if (!eingabe_lesen(o, env, datei)) return std::nullopt;
  // list writes only a listing: it takes a file as Open in the window does, and its --format
  // names the listing.
  AbbildErgebnis e = o.befehl == "list" ? read_image(datei, o.modul.IC_Typ)
                                        : read_input(datei, o.modul.IC_Typ, o.eingabe);
  // A file that names no address (a header alone, a HEX file of its end record) has nothing to
  // burn or compare: a whole-chip burn of it would write 0 everywhere.
  if (!e.fehler && e.abbild.belegt.empty())
    e.fehler = Dateifehler{std::string(meldung::kKeineDatenBrennen), 0};
  if (e.fehler) {
    if (e.fehler->zeile == 0) env.err << o.dateien.at(0) << ": ";
    env.err << Fehlertext(*e.fehler) << '\n';
    if (e.fehler->mehrdeutig) code = kUsage;
    return std::nullopt;
  }
  // list shows a file as it reads; the commands that burn or write it say what a line passed
  // over.
  if (o.befehl != "list") {
    for (const Dateifehler& w : e.warnungen)
      env.err << (o.strict ? meldung::kStrengFehler : meldung::kWarnung) << ' ' << Fehlertext(w)
              << '\n';
    if (o.strict && !e.warnungen.empty()) return std::nullopt;
  }
  return std::move(e.abbild);
}

// Writes the bytes Burn would write, address 0 to the chip's last: for a type the table does
// not know, as Burn does, the 128 bytes of a 24C01.
int convert(const Optionen& o, const Umgebung& env) {
  int code = kOk;
  const std::optional<Abbild> abbild = einlesen(o, env, code);
  if (!abbild) return code;
  return ausgeben(o, env, std::string(abbild->daten.begin(), abbild->daten.end()));
}

// Lists a file as Read lists a chip, in --format: a listing or raw image of every address (0
// where the file leaves a gap), or a HEX or S-record file of the addresses the file fills.
int list(const Optionen& o, const Umgebung& env) {
  int code = kOk;
  const std::optional<Abbild> abbild = einlesen(o, env, code);
  if (!abbild) return code;
  return ausgeben(o, env,
                  write_data(abbild->daten, abbild->belegt, o.modul.IC_Typ, o.modul.Datenformat));
}

}  // namespace zub::cli
