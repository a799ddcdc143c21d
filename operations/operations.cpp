#include "operations/operations.h"

#include "chips/ic_typen.h"

namespace zub {

namespace {

// The walk both commands make over the chip: block by block, offset by offset, with the check of
// IC_Fehler, the bar and the yield before each byte. A window left open from an earlier command
// stops the walk before its first byte.
template <typename ByteFn>
Ergebnis Chip_Durchlaufen(const ZUB_Modul& modul, ErrorWindows& fehler, OperationHost& host,
                          ByteFn&& byte) {
  const IcTyp& typ = ic_typ_plan(modul.IC_Typ);
  for (int k = 0; k < typ.blocks; ++k) {
    const BlockBits bits = block_bits(k);
    for (int i = 0; i < typ.block_bytes(); ++i) {
      if (fehler.ic_fehler_visible()) return Ergebnis::IcFehler;
      host.progress(fortschritt_breite(typ, k, i));
      if (!host.yield()) return Ergebnis::Abgebrochen;
      byte(k, i, bits);
    }
  }
  // The chip may have failed at its very last byte: there is no further check for the window,
  // as in the Read and Burn handlers. The caller asks ic_fehler_visible() itself.
  return Ergebnis::Fertig;
}

}  // namespace

Ergebnis Chip_Lesen(Programmer& programmer, const ZUB_Modul& modul, ErrorWindows& fehler,
                    OperationHost& host, Lese_Daten& daten) {
  daten.fill(0);
  programmer.Programmer_Pruefen();
  if (fehler.fehler_fenster_visible()) return Ergebnis::KeinProgrammer;
  host.begin();
  return Chip_Durchlaufen(modul, fehler, host, [&](int k, int i, BlockBits bits) {
    // The offset within the block goes out as the word address; the block bits select the block.
    daten[static_cast<size_t>(k * 256 + i)] = programmer.Byte_Lesen(i, bits.a10, bits.a9, bits.a8);
  });
}

Ergebnis Chip_Brennen(Programmer& programmer, const ZUB_Modul& modul, ErrorWindows& fehler,
                      OperationHost& host, const Brenn_Daten& daten) {
  programmer.Programmer_Pruefen();
  if (fehler.fehler_fenster_visible()) return Ergebnis::KeinProgrammer;
  host.begin();
  return Chip_Durchlaufen(modul, fehler, host, [&](int k, int i, BlockBits bits) {
    const int adresse = k * 256 + i;
    programmer.Byte_Schreiben(adresse, bits.a10, bits.a9, bits.a8,
                              daten[static_cast<size_t>(adresse)]);
  });
}

}  // namespace zub
