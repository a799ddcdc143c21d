// SPDX-License-Identifier: GPL-3.0-or-later
// The drivers' table, as flashrom's programmer table: one row per --port kind, defined in the
// driver's own folder (drivers/KIND/) and listed in drivers/driver_table.cpp alone. A row holds
// every fact of its kind: how --port names it, its lines in the help, its clocks, what it locks,
// how it lists what is present on this machine, whether a first start takes it, its short name,
// whether it is a bus of the PC itself, and how it opens. The help, the manual page, the
// completion, "zub ports", the window's Brenner list and first start, and Programmer::open all
// read it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/message.h"
#include "common/modul.h"
#include "drivers/port_spec.h"
#include "drivers/programmer.h"
#include "ports/port.h"

namespace zub {

class Bus;

// A line of the help; a placeholder in capitals stands for the user's part.
struct AnschlussText {
  std::string_view name;
  std::string_view text;
};

// A line of the help as a driver's row keeps it: the form is data, the text a catalogue entry,
// translated when the help is shown.
struct HilfeZeile {
  std::string_view name;
  Message text;
};

// One adapter present on this machine, as "zub ports" and the window's adapter list show it.
struct AdapterEintrag {
  std::string port;        // the --port text that chooses it
  std::string name;        // what it is, in the language in use
  bool waehlbar = true;    // false: present, but it cannot be used as it is
  std::string grund = {};  // why not, when it cannot be chosen
};

// Why opening a port failed: the --port text is wrong, or the chip image cannot be used.
enum class PortFehler { Angabe, Datei };

// What a port opener gives: the port, or nothing with the reason and whether the --port text or
// a file (the chip image) is at fault.
struct OpenedPort {
  std::unique_ptr<Port> port = {};
  PortFehler error = PortFehler::Angabe;
};

// A bus of the PC itself that a --port text names: its adapter's name and what it carries.
// Burn and erase refuse such a bus unless the user insists.
struct PcBusTreffer {
  std::string adapter;
  std::string_view traegt;
};

struct Driver {
  std::string_view kind = {};  // as --port begins: "sim", "sim:..." and "sim,..."
  // How the message about an unknown --port text names this kind's forms.
  std::string_view forms = {};
  std::span<const HilfeZeile> help = {};     // its forms of --port, one help line each
  std::span<const HilfeZeile> options = {};  // the options it takes after a comma, for the help
  // Its clocks for the help of --speed ("CH341A 20, 100, 400 oder 750"); nullptr: none to say.
  // The help names the adapters with a choice of clocks first, then those of one clock, then
  // those whose clock is not the program's to set.
  std::string (*clocks_help)() = nullptr;
  enum class Clocks { Choice, One, NotOurs } clocks = Clocks::NotOurs;
  // The parallel port at Port_Adresse: what no --port and ZUB.ini's "Brenner = parport" mean.
  bool is_default = false;
  // Whether the window's Brenner list shows what it lists: the parallel port's own devices are
  // reached through the options' frame by their base address instead.
  bool in_brenner_list = true;
  // Where a first start (no Brenner in ZUB.ini yet) looks for its Brenner: the rows of a rank
  // above 0, lowest first, and the first entry of theirs that can be chosen. A row that lists
  // something always present (the simulated chip) or nothing at all keeps 0: never taken by
  // itself.
  int first_start_rank = 0;
  // The file or device that stands for the adapter, locked while it is open; nothing if none.
  std::optional<std::filesystem::path> (*lock_path)(
      const PortSpec& a, const std::filesystem::path& programm_dir) = nullptr;
  // The file that holds the chip's bytes, for the simulated chip; nullptr: a real chip.
  std::optional<std::filesystem::path> (*chip_image)(
      const PortSpec& a, const std::filesystem::path& programm_dir) = nullptr;
  // What of this kind is present; nullptr: nothing to list.
  void (*list)(const DeviceAccess& access, std::vector<AdapterEintrag>& entries) = nullptr;
  // The Brenner in a few words for the window's status line; nullptr: the target's file name,
  // or the whole text without one.
  std::string (*short_name)(const PortSpec& a, int32_t port_address) = nullptr;
  // Whether a names a bus of the PC itself (SPD, EDID); nullptr: never.
  std::optional<PcBusTreffer> (*pc_bus)(const PortSpec& a, const DeviceAccess& access) = nullptr;
  // The adapters on the parallel port's registers open a Port (and take --trace); the others
  // a bus of whole transactions. Exactly one of the two is set. nullptr with a message in error.
  OpenedPort (*open_port)(const PortSpec& a, const ZUB_Modul& modul, Clock& clock,
                          const std::filesystem::path& programm_dir, const DeviceAccess& access,
                          std::string& error) = nullptr;
  std::unique_ptr<Bus> (*open_bus)(const PortSpec& a, Clock& clock, const DeviceAccess& access,
                                   std::string& error) = nullptr;
  // The default row's port without a --port text.
  std::unique_ptr<Port> (*open_default)() = nullptr;
};

// The rows, in the order the help and "zub ports" show them.
std::span<const Driver* const> driver_table();

// The row of a's kind; nullptr for a kind no adapter has.
const Driver* find_driver(const PortSpec& a);

// "--port: unbekannte Angabe "TEXT" (möglich: ...)", naming every row's forms.
std::string unbekannte_angabe(std::string_view text);

// The help's lines for --port, and for the options after a comma, of every row in table order.
std::vector<AnschlussText> anschluss_hilfe();
std::vector<AnschlussText> anschluss_optionen();
// The clocks of every row that names its own, joined for the help of --speed.
std::string speed_help();

// Everything "zub ports" shows: each row's adapters in table order.
std::vector<AdapterEintrag> adapter_auflisten(const DeviceAccess& zugang);

// The window's Brenner. The options list "Parallelport" (the frame of that name, its address
// chosen there) and after it these adapters: everything "zub ports" lists but the parallel ports'
// own devices, which that frame reaches by their base address.
std::vector<AdapterEintrag> brenner_auflisten(const DeviceAccess& zugang);
// The Brenner a first start takes, spelt as ZUB.ini's Brenner line: the first present adapter
// that can be used, a CH341A before an I²C bus that is not the PC's own before the parallel
// port ("parport", the default row's kind); nothing when none is there.
std::optional<std::string> first_present_programmer(const DeviceAccess& zugang);
// The tenth line of ZUB.ini for a --port text: the text itself, or "parport" for the parallel
// port at Port_Adresse (no text).
std::string brenner_text(const std::optional<PortSpec>& port);
// The --port of that line, split: nothing for the parallel port, for a kind no adapter has, and
// for a file without the line.
std::optional<PortSpec> brenner_port(const std::optional<std::string>& brenner);
// The Brenner in a few words, for the window's status line: "CH341A 3-7", "i2c-7",
// "Parallelport Dez.888", "Simulation".
std::string brenner_kurzname(const std::optional<PortSpec>& port, int32_t port_adresse);

// The --port text angabe opened as the parallel port's registers (nothing: the parallel port at
// Port_Adresse through ppdev, found from /proc/sys/dev/parport/*/base-addr). A backend that cannot
// reach the port still returns a Port whose reads give a constant, so the probe finds no adapter.
// nullptr with a message in fehler for a malformed angabe or one that names no port (art Angabe),
// and for a chip image that cannot be read or created or has a size no chip has (art Datei).
// zugang: where the port's device or instructions are reached (fakes in tests).
std::unique_ptr<Port> port_oeffnen(const std::optional<PortSpec>& angabe, const ZUB_Modul& modul,
                                   Clock& clock, const std::filesystem::path& programm_dir,
                                   std::string& fehler, PortFehler* art = nullptr,
                                   const DeviceAccess& zugang = DeviceAccess{});

// Whether angabe names a bus of the PC itself (the mainboard's SMBus with the memory modules'
// SPD, a graphics card's bus with the monitors' EDID).
std::optional<PcBusTreffer> pc_bus_von(const PortSpec& angabe, const DeviceAccess& zugang);

// The file holding the simulated chip's bytes that angabe names; nothing for a real chip.
std::optional<std::filesystem::path> chip_abbild(const std::optional<PortSpec>& angabe,
                                                 const std::filesystem::path& programm_dir);

}  // namespace zub
