// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/driver.h"

#include <algorithm>
#include <array>

#include "common/message.h"

namespace zub {

// Each row lives in its driver's folder.
extern const Driver kParportDriver;
extern const Driver kIoDriver;
extern const Driver kI2cDriver;
extern const Driver kCh341aDriver;
extern const Driver kSimDriver;

namespace {

// The order of these rows is the order used by the help, by "zub ports" and by the message about
// an unknown --port text. It also breaks ties of equal first_start_rank. A new row needs its
// extern above and a larger array size.
const std::array<const Driver*, 5> kTable{
    &kParportDriver, &kIoDriver, &kI2cDriver, &kCh341aDriver, &kSimDriver,
};

// Gives the row marked is_default, which is the one that opens without a --port text. If no row is
// marked, the first row stands in.
const Driver& default_driver() {
  for (const Driver* row : kTable)
    if (row->is_default) return *row;
  return *kTable.front();
}

}  // namespace

std::span<const Driver* const> driver_table() {
  return kTable;
}

// Compares the parsed kind with each row's kind exactly and takes the first match, so a second row
// with the same kind would never be found.
const Driver* find_driver(const PortSpec& a) {
  for (const Driver* row : kTable)
    if (row->kind == a.kind) return row;
  return nullptr;
}

// Joins every row's forms in table order with ", ". For example, forms "A" and "B" give "(möglich:
// A, B)".
std::string unbekannte_angabe(std::string_view text) {
  std::string moeglich;
  for (const Driver* row : kTable)
    moeglich += (moeglich.empty() ? "" : ", ") + std::string(row->forms);
  return fill(tr("--port: unbekannte Angabe \"%s\" (möglich: %s)"), {text, moeglich});
}

std::vector<AnschlussText> anschluss_hilfe() {
  std::vector<AnschlussText> lines;
  for (const Driver* row : kTable)
    for (const HilfeZeile& z : row->help)
      lines.push_back({z.name, z.text});
  return lines;
}

std::vector<AnschlussText> anschluss_optionen() {
  std::vector<AnschlussText> lines;
  for (const Driver* row : kTable)
    for (const HilfeZeile& z : row->options)
      lines.push_back({z.name, z.text});
  return lines;
}

// Makes three passes over the table, one per Clocks value, so adapters with a choice come before
// those with one clock, which come before NotOurs. Within a pass, table order holds. Rows without
// clocks_help are skipped, and the parts are joined by "; ".
std::string speed_help() {
  std::string text;
  for (const Driver::Clocks clocks :
       {Driver::Clocks::Choice, Driver::Clocks::One, Driver::Clocks::NotOurs})
    for (const Driver* row : kTable)
      if (row->clocks_help && row->clocks == clocks)
        text += (text.empty() ? "" : "; ") + row->clocks_help();
  return text;
}

std::vector<AdapterEintrag> adapter_auflisten(const DeviceAccess& zugang) {
  std::vector<AdapterEintrag> entries;
  for (const Driver* row : kTable)
    if (row->list) row->list(zugang, entries);
  return entries;
}

// Works like adapter_auflisten, but leaves out rows whose in_brenner_list is false.
std::vector<AdapterEintrag> brenner_auflisten(const DeviceAccess& zugang) {
  std::vector<AdapterEintrag> entries;
  for (const Driver* row : kTable)
    if (row->list && row->in_brenner_list) row->list(zugang, entries);
  return entries;
}

std::optional<std::string> first_present_programmer(const DeviceAccess& zugang) {
  std::vector<const Driver*> rows;
  for (const Driver* row : kTable)
    if (row->first_start_rank > 0 && row->list) rows.push_back(row);
  // Sorts by rank, lowest first. stable_sort keeps table order among rows of equal rank.
  std::stable_sort(rows.begin(), rows.end(), [](const Driver* a, const Driver* b) {
    return a->first_start_rank < b->first_start_rank;
  });
  // Lists each row only when it is reached, and returns at the first entry that can be chosen.
  // Rows ranked after it are never listed.
  for (const Driver* row : rows) {
    std::vector<AdapterEintrag> entries;
    row->list(zugang, entries);
    for (const AdapterEintrag& e : entries)
      // The parallel port is ZUB.ini's "parport": the port at the options' address, whichever
      // device reaches it.
      if (e.waehlbar) return row->is_default ? std::string(row->kind) : e.port;
  }
  return std::nullopt;
}

std::string brenner_text(const std::optional<PortSpec>& port) {
  return port ? port->text : std::string(default_driver().kind);
}

std::optional<PortSpec> brenner_port(const std::optional<std::string>& brenner) {
  // The default row's kind, an empty text or no line at all mean the parallel port at
  // Port_Adresse, given as nullopt. A text whose kind has no row also yields nullopt, not an
  // error.
  if (!brenner || *brenner == default_driver().kind || brenner->empty()) return std::nullopt;
  PortSpec port = PortSpec::parse(*brenner);
  if (!find_driver(port)) return std::nullopt;
  return port;
}

std::string brenner_kurzname(const std::optional<PortSpec>& port, int32_t port_adresse) {
  // Without a port, the default row names it, given an empty PortSpec. Otherwise the fallback is
  // the target's file name, e.g. target "/tmp/chip.bin" gives "chip.bin", or the whole text when
  // there is none.
  const PortSpec a = port.value_or(PortSpec{});
  const Driver* row = port ? find_driver(a) : &default_driver();
  if (row && row->short_name) return row->short_name(a, port_adresse);
  const std::string name =
      a.target ? std::filesystem::path(*a.target).filename().string() : std::string();
  return name.empty() ? a.text : name;
}

std::unique_ptr<Port> port_oeffnen(const std::optional<PortSpec>& angabe, const ZUB_Modul& modul,
                                   Clock& clock, const std::filesystem::path& programm_dir,
                                   std::string& fehler, PortFehler* art,
                                   const DeviceAccess& zugang) {
  // art starts as Angabe so that both early returns blame the --port text. Only a row's opener can
  // report Datei.
  if (art) *art = PortFehler::Angabe;
  if (!angabe) return default_driver().open_default();
  const PortSpec& a = *angabe;
  const Driver* row = find_driver(a);
  // A row that opens a bus (open_bus) instead of a Port ends here as an unknown text.
  if (!row || !row->open_port) {
    fehler = unbekannte_angabe(a.text);
    return nullptr;
  }
  OpenedPort opened = row->open_port(a, modul, clock, programm_dir, zugang, fehler);
  if (art) *art = opened.error;
  return std::move(opened.port);
}

std::optional<PcBusTreffer> pc_bus_von(const PortSpec& a, const DeviceAccess& zugang) {
  const Driver* row = find_driver(a);
  if (!row || !row->pc_bus) return std::nullopt;
  return row->pc_bus(a, zugang);
}

std::optional<std::filesystem::path> chip_abbild(const std::optional<PortSpec>& angabe,
                                                 const std::filesystem::path& programm_dir) {
  // No --port text, an unknown kind, or a row without chip_image all mean a real chip.
  if (!angabe) return std::nullopt;
  const Driver* row = find_driver(*angabe);
  if (!row || !row->chip_image) return std::nullopt;
  return row->chip_image(*angabe, programm_dir);
}

}  // namespace zub
