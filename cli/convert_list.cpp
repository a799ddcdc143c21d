// zub convert and zub list: the source text and the listing without any hardware.
#include <ostream>
#include <span>
#include <string>

#include "chips/ic_typen.h"
#include "cli/commands.h"
#include "cli/dateien.h"
#include "common/meldungen.h"
#include "source/listing.h"
#include "source/quelltext.h"

namespace zub::cli {

namespace {

int fehler(const Umgebung& env, std::string_view befehl, const std::string& text) {
  env.err << "zub " << befehl << ": " << text << '\n';
  return kQuelltextFehler;
}

}  // namespace

// Writes the bytes Burn would write, address 0 to the chip's last: for a type the table does
// not know, as Burn does, the 128 bytes of a 24C01.
int convert(const Optionen& o, const Umgebung& env) {
  std::string text;
  if (!eingabe_lesen(o, env, text)) return kQuelltextFehler;
  if (text.empty()) {
    env.err << meldung::kKeineDatenBrennen << '\n';
    return kQuelltextFehler;
  }

  const QuelltextErgebnis e = Quelltext_Lesen(text, o.modul.IC_Typ);
  if (e.fehler) {
    env.err << "Zeile " << e.fehler->zeile << ": " << e.fehler->meldung << '\n';
    return kQuelltextFehler;
  }

  const int bytes = ic_typ_plan(o.modul.IC_Typ).bytes;
  return ausgeben(o, env, std::string(e.daten.begin(), e.daten.begin() + bytes));
}

// Lists an image as Read lists a chip. An image larger than the chip is listed as far as the
// chip reaches, as Read reads only the chosen type of a larger chip (and no further: a device
// without end is listed as one chip); a shorter one cannot stand for the chip and is refused,
// nothing is written.
int list(const Optionen& o, const Umgebung& env) {
  const std::string& quelle = o.dateien.at(0);
  const int bytes = ic_typ_plan(o.modul.IC_Typ).bytes;
  std::string bild;
  if (!eingabe_lesen(o, env, bild, static_cast<size_t>(bytes))) return kQuelltextFehler;
  if (bild.size() < static_cast<size_t>(bytes)) {
    return fehler(env, o.befehl,
                  quelle + " enthält " + std::to_string(bild.size()) + " Bytes, ein " +
                      std::string(ic_typ_plan(o.modul.IC_Typ).name) + " hat " +
                      std::to_string(bytes));
  }

  const std::span<const uint8_t> daten(reinterpret_cast<const uint8_t*>(bild.data()),
                                       static_cast<size_t>(bytes));
  return ausgeben(o, env, Listing_Schreiben(daten, o.modul.IC_Typ, o.modul.Datenformat));
}

}  // namespace zub::cli
