// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes through the source text reader, for every notation and chip type.
// The first byte picks the chip type and the header put in front of the rest.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chips/ic_typen.h"
#include "common/cp1252.h"
#include "common/zahl_lesen.h"
#include "source/listing.h"
#include "source/quelltext.h"

namespace {

// Two-byte-address types of 12 and 14 address bits (hexadecimal addresses read plainly, BIN
// addresses beyond 13 digits) and an unknown name; the largest types would make every accepted
// input list a quarter of a million lines.
constexpr std::string_view kTypen[] = {"24C01", "24C02", "24C04",  "24C08",
                                       "24C16", "24C32", "24C128", "24C65"};
// The last entry puts no header in front: the input's own first line is the header.
constexpr std::string_view kKoepfe[] = {".FORMAT=HEX\r\n",   ".Format=Dez\r\n",  ".Format=Bin\n",
                                        ".FORMAT=ASCII\r\n", ".FORMAT=SELF\r\n", ""};

void pruefen(bool bedingung) {
  if (!bedingung) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t wahl = data[0];
  const std::string_view ic_typ = kTypen[(wahl & 0x0F) % std::size(kTypen)];
  const std::string_view kopf = kKoepfe[(wahl >> 4) % std::size(kKoepfe)];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string text = std::string(kopf) + std::string(rest);
  const zub::QuelltextErgebnis e = zub::read_source(text, ic_typ);
  const int letzte = zub::letzte_adresse_quelltext(ic_typ);

  if (e.fehler) {
    pruefen(e.fehler->zeile >= 1);
    pruefen(e.fehler->kopfzeile == (e.fehler->zeile == 1));
    pruefen(!e.fehler->meldung.empty());
    for (uint8_t b : e.daten)
      pruefen(b == 0);
    pruefen(e.benannt.none());
  } else {
    // Every byte stored was named by a line, and no line names an address beyond the chip.
    for (size_t a = 0; a < e.daten.size(); ++a)
      pruefen(e.daten[a] == 0 || e.benannt[a]);
    for (size_t a = static_cast<size_t>(letzte) + 1; a < e.benannt.size(); ++a)
      pruefen(!e.benannt[a]);
    // Nothing lands beyond the chip, and the image lists and reads back unchanged.
    for (size_t a = static_cast<size_t>(letzte) + 1; a < e.daten.size(); ++a)
      pruefen(e.daten[a] == 0);
    if (zub::ic_typ_suchen(ic_typ)) {
      const std::string listing = zub::write_listing(e.daten, ic_typ, "Hex");
      const zub::QuelltextErgebnis zurueck = zub::read_source(listing, ic_typ);
      pruefen(!zurueck.fehler && zurueck.daten == e.daten);
    }
  }

  const double z = zub::Zahl_Lesen(rest);
  pruefen(!std::isnan(z) && !std::isinf(z));
  pruefen(!zub::Zahlentext(z).empty());

  // The code page table is reversible for any bytes, and any bytes are read as UTF-8 safely.
  pruefen(zub::cp1252::from_utf8(zub::cp1252::to_utf8(rest)) == rest);
  pruefen(zub::cp1252::from_utf8(rest).size() <= rest.size());
  return 0;
}
