// SPDX-License-Identifier: GPL-3.0-or-later
// What holds for every result of an image file reader, whatever bytes it was given: an error
// names a line and leaves no image; an image lies within the chip, holds 0 wherever the file
// named nothing, and comes back unchanged through the writer of its format.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "chips/ic_typen.h"
#include "source/abbild.h"

namespace zub::fuzz {

inline void pruefen(bool bedingung) {
  if (!bedingung) std::abort();
}

// The first byte picks the chip: a row of the table or one of the larger sizes to come.
inline IcTyp chip(uint8_t wahl) {
  std::vector<IcTyp> t(kIcTypen.begin(), kIcTypen.end());
  for (int bytes = 4096; bytes <= 262144; bytes *= 2)
    t.push_back({"24Cxx", bytes, bytes / 256, 64, 2});
  return t[wahl % t.size()];
}

template <class Lesen, class Schreiben>
int ein_lauf(const uint8_t* data, size_t size, Lesen lesen, Schreiben schreiben) {
  if (size == 0) return 0;
  const IcTyp typ = chip(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const AbbildErgebnis e = lesen(text, typ);
  if (e.fehler) {
    pruefen(e.fehler->zeile >= 1);
    pruefen(!e.fehler->meldung.empty());
    pruefen(e.abbild.daten.empty() && e.abbild.belegt.empty());
    return 0;
  }
  const Abbild& a = e.abbild;
  pruefen(a.daten.size() == static_cast<size_t>(typ.bytes));
  std::vector<bool> drin(a.daten.size(), false);
  uint64_t vorher = 0;
  for (size_t i = 0; i < a.belegt.size(); ++i) {
    const Bereich& b = a.belegt[i];
    pruefen(b.anzahl > 0);
    pruefen(i == 0 ? true : b.anfang > vorher);  // ascending, adjoining runs merged
    pruefen(b.ende() <= a.daten.size());
    for (uint32_t x = b.anfang; x < b.ende(); ++x)
      drin[x] = true;
    vorher = b.ende();
  }
  for (size_t x = 0; x < a.daten.size(); ++x)
    pruefen(drin[x] || a.daten[x] == 0);
  const AbbildErgebnis zurueck = lesen(schreiben(a.daten, a.belegt), typ);
  pruefen(!zurueck.fehler);
  pruefen(zurueck.abbild.daten == a.daten && zurueck.abbild.belegt == a.belegt);
  return 0;
}

}  // namespace zub::fuzz
