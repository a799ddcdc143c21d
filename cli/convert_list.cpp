// zub convert and zub list: the source text and the listing without any hardware.
#include <ostream>
#include <span>
#include <string>

#include "chips/ic_typen.h"
#include "cli/commands.h"
#include "common/meldungen.h"
#include "common/verzeichnis.h"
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
  const std::string& quelle = o.dateien.at(0);
  std::string text;
  if (!datei_lesen(quelle, text))
    return fehler(env, o.befehl, quelle + ": " + std::string(meldung::kDateiNichtGelesen));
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
  const std::string bild(e.daten.begin(), e.daten.begin() + bytes);
  std::string grund;
  if (!datei_atomar_schreiben(*o.output, bild, &grund)) return fehler(env, o.befehl, grund);
  return kOk;
}

// Lists an image as Read lists a chip. An image larger than the chip is listed as far as the
// chip reaches, as Read reads only the chosen type of a larger chip; a shorter one cannot stand
// for the chip and is refused, nothing is written.
int list(const Optionen& o, const Umgebung& env) {
  const std::string& quelle = o.dateien.at(0);
  std::string bild;
  if (!datei_lesen(quelle, bild))
    return fehler(env, o.befehl, quelle + ": " + std::string(meldung::kDateiNichtGelesen));

  const int bytes = ic_typ_plan(o.modul.IC_Typ).bytes;
  if (bild.size() < static_cast<size_t>(bytes)) {
    return fehler(env, o.befehl,
                  quelle + ": " + std::string(meldung::kAbbildZuKurz) + " (" +
                      std::to_string(bild.size()) + " Bytes, ein " +
                      std::string(ic_typ_plan(o.modul.IC_Typ).name) + " hat " +
                      std::to_string(bytes) + ")");
  }

  const std::span<const uint8_t> daten(reinterpret_cast<const uint8_t*>(bild.data()),
                                       static_cast<size_t>(bytes));
  const std::string listing = Listing_Schreiben(daten, o.modul.IC_Typ, o.modul.Datenformat);
  if (o.output) {
    std::string grund;
    if (!datei_atomar_schreiben(*o.output, listing, &grund)) return fehler(env, o.befehl, grund);
  } else {
    env.out.write(listing.data(), static_cast<std::streamsize>(listing.size()));
    env.out.flush();
  }
  return kOk;
}

}  // namespace zub::cli
