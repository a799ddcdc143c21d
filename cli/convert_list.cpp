// zub convert and zub list: a chip's bytes from any of the eight kinds of file, without any
// hardware.
#include <optional>
#include <ostream>
#include <string>

#include "chips/ic_typen.h"
#include "cli/commands.h"
#include "common/meldungen.h"
#include "common/verzeichnis.h"
#include "source/abbild.h"
#include "source/formate.h"

namespace zub::cli {

namespace {

int fehler(const Umgebung& env, std::string_view befehl, const std::string& text) {
  env.err << "zub " << befehl << ": " << text << '\n';
  return kQuelltextFehler;
}

}  // namespace

std::optional<Abbild> einlesen(const Optionen& o, const Umgebung& env) {
  const std::string& quelle = o.dateien.at(0);
  std::string datei;
  bool zu_gross = false;
  if (!datei_lesen(quelle, datei, kMaxDateiBytes, &zu_gross)) {
    fehler(
        env, o.befehl,
        zu_gross ? quelle + ": " + std::string(meldung::kDateiZuGross) : "cannot read " + quelle);
    return std::nullopt;
  }
  AbbildErgebnis e = Abbild_Lesen(datei, o.modul.IC_Typ);
  if (e.fehler) {
    if (e.fehler->zeile == 0 && !datei.empty()) env.err << quelle << ": ";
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
  const std::string bild(abbild->daten.begin(), abbild->daten.end());
  std::string grund;
  if (!datei_atomar_schreiben(*o.output, bild, &grund)) return fehler(env, o.befehl, grund);
  return kOk;
}

// Lists a file as Read lists a chip, in --format: a listing or raw image of every address (0
// where the file leaves a gap), or a HEX or S-record file of the addresses the file fills.
int list(const Optionen& o, const Umgebung& env) {
  const std::optional<Abbild> abbild = einlesen(o, env);
  if (!abbild) return kQuelltextFehler;
  const std::string ausgabe =
      Daten_Schreiben(abbild->daten, abbild->belegt, o.modul.IC_Typ, o.modul.Datenformat);
  if (o.output) {
    std::string grund;
    if (!datei_atomar_schreiben(*o.output, ausgabe, &grund)) return fehler(env, o.befehl, grund);
  } else {
    env.out.write(ausgabe.data(), static_cast<std::streamsize>(ausgabe.size()));
    env.out.flush();
  }
  return kOk;
}

}  // namespace zub::cli
