// SPDX-License-Identifier: GPL-3.0-or-later
#include "adapters/adapter_tabelle.h"

#include <array>

#include "ports/ppdev_port.h"

namespace zub {

// Each row lives in its adapter's file.
extern const AdapterArt kParportAdapter;
extern const AdapterArt kIoAdapter;
extern const AdapterArt kI2cAdapter;
extern const AdapterArt kCh341aAdapter;
extern const AdapterArt kSimAdapter;

namespace {

// The order here is the order of adapter_tabelle(), the help lines, the unknown-text message and
// both listings. adapter_suchen returns the first row whose art matches, so a later row with the
// same art would never be found.
const std::array<const AdapterArt*, 5> kTabelle{
    &kParportAdapter, &kIoAdapter, &kI2cAdapter, &kCh341aAdapter, &kSimAdapter,
};

}  // namespace

// A view of the static array, valid for the whole run of the program.
std::span<const AdapterArt* const> adapter_tabelle() {
  return kTabelle;
}

// An exact comparison with the kind that port_angabe_zerlegen put in a.art, with no prefix match.
// Any kind that no row has gives nullptr, an empty one included.
const AdapterArt* adapter_suchen(const PortAngabe& a) {
  for (const AdapterArt* zeile : kTabelle)
    if (zeile->art == a.art) return zeile;
  return nullptr;
}

std::string unbekannte_angabe(std::string_view text) {
  std::string moeglich;
  // Joins each row's moeglich with ", " in table order; the first row gets no separator because
  // moeglich is still empty then. With parport and io first, the list begins
  // "parport:/dev/parportN, io".
  for (const AdapterArt* zeile : kTabelle)
    moeglich += (moeglich.empty() ? "" : ", ") + std::string(zeile->moeglich);
  return "--port: unbekannte Angabe \"" + std::string(text) + "\" (möglich: " + moeglich + ")";
}

std::vector<AnschlussText> anschluss_hilfe() {
  std::vector<AnschlussText> zeilen;
  for (const AdapterArt* zeile : kTabelle)
    zeilen.insert(zeilen.end(), zeile->hilfe.begin(), zeile->hilfe.end());
  return zeilen;
}

std::vector<AnschlussText> anschluss_optionen() {
  std::vector<AnschlussText> zeilen;
  for (const AdapterArt* zeile : kTabelle)
    zeilen.insert(zeilen.end(), zeile->optionen.begin(), zeile->optionen.end());
  return zeilen;
}

std::vector<AdapterEintrag> adapter_auflisten(const Geraetezugang& zugang) {
  std::vector<AdapterEintrag> liste;
  // Rows without auflisten are passed over. Each auflisten appends to the one shared list, so the
  // entries come out in table order.
  for (const AdapterArt* zeile : kTabelle)
    if (zeile->auflisten) zeile->auflisten(zugang, liste);
  return liste;
}

namespace {
constexpr std::string_view kParallelport = "parport";
}  // namespace

std::vector<AdapterEintrag> brenner_auflisten(const Geraetezugang& zugang) {
  std::vector<AdapterEintrag> liste;
  // Only the ppdev row is left out, and it is matched by its address. io's row has no auflisten,
  // so it adds nothing here either.
  for (const AdapterArt* zeile : kTabelle)
    if (zeile->auflisten && zeile != &kParportAdapter) zeile->auflisten(zugang, liste);
  return liste;
}

std::string brenner_text(const std::optional<std::string>& port) {
  // brenner_port maps this word back to nothing, so the text and the line convert back and forth.
  return port ? *port : std::string(kParallelport);
}

std::optional<std::string> brenner_port(const std::optional<std::string>& brenner) {
  // The nullopt check must come before the dereferences. Both "parport" and an empty line mean the
  // default parallel port.
  if (!brenner || *brenner == kParallelport || brenner->empty()) return std::nullopt;
  // A line whose kind no row has is dropped, so such a line falls back to the parallel port.
  if (!adapter_suchen(port_angabe_zerlegen(*brenner))) return std::nullopt;
  return brenner;
}

std::string brenner_kurzname(const std::optional<std::string>& port, int32_t port_adresse) {
  // With no text, the default port is named by its decimal address: port_adresse 888 gives
  // "Parallelport Dez.888".
  if (!port) return "Parallelport Dez." + std::to_string(port_adresse);
  const PortAngabe a = port_angabe_zerlegen(*port);
  // Only the last path component is kept, so the target "/dev/i2c-7" shows as "i2c-7".
  const std::string ziel =
      a.ziel ? std::filesystem::path(*a.ziel).filename().string() : std::string();
  if (a.art == kCh341aAdapter.art) return ziel.empty() ? "CH341A" : "CH341A " + ziel;
  if (a.art == kSimAdapter.art) return ziel.empty() ? "Simulation" : "Simulation " + ziel;
  // io takes no target, so it is named by the address, like the default port.
  if (a.art == kIoAdapter.art) return "Parallelport Dez." + std::to_string(port_adresse);
  // Any other kind gets the target's file name, or the whole --port text when it has no target.
  // For example "parport:/dev/parport0" gives "parport0".
  return ziel.empty() ? *port : ziel;
}

std::unique_ptr<Port> port_oeffnen(const std::optional<std::string>& angabe, const ZUB_Modul& modul,
                                   Clock& clock, const std::filesystem::path& programm_dir,
                                   std::string& fehler, PortFehler* art) {
  PortFehler fehlerart = PortFehler::Angabe;
  // art is set before any early return, so the caller always reads a defined kind. Only the row's
  // port function can change it to Datei.
  if (art) *art = fehlerart;
  // Without --port: the parallel port at Port_Adresse, its device found through /proc.
  if (!angabe) return PpdevPort::automatisch();
  const PortAngabe a = port_angabe_zerlegen(*angabe);
  const AdapterArt* zeile = adapter_suchen(a);
  // A row that opens a bus instead of a Port has no port function. It gets the same unknown-text
  // message as a kind that no row has.
  if (!zeile || !zeile->port) {
    fehler = unbekannte_angabe(*angabe);
    return nullptr;
  }
  std::unique_ptr<Port> port = zeile->port(a, modul, clock, programm_dir, fehler, fehlerart);
  // The row may have changed fehlerart; it is copied out even when opening succeeds.
  if (art) *art = fehlerart;
  return port;
}

std::optional<std::filesystem::path> chip_abbild(const std::optional<std::string>& angabe,
                                                 const std::filesystem::path& programm_dir) {
  // Without --port the default parallel port is meant, and it has no image.
  if (!angabe) return std::nullopt;
  const PortAngabe a = port_angabe_zerlegen(*angabe);
  const AdapterArt* zeile = adapter_suchen(a);
  // A row without chip_abbild stands for a real chip.
  if (!zeile || !zeile->chip_abbild) return std::nullopt;
  return zeile->chip_abbild(a, programm_dir);
}

}  // namespace zub
