// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter table, as flashrom's programmer table: one row per adapter kind, defined in the
// adapter's own file (adapters/parport.cpp, io.cpp, i2c.cpp, ch341a.cpp, sim.cpp) and listed in
// adapter_tabelle.cpp. A row says how --port names the adapter, its lines in the help, what it
// locks, how it lists what is present on this machine and how it opens. main, the help, the
// manual page, the completion, "zub ports" and Hardware::oeffnen all read it; a new adapter is one
// file plus one row.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/hardware.h"
#include "adapters/port_angabe.h"
#include "common/clock.h"
#include "common/modul.h"

namespace zub {

class Bus;
class Port;

// A line of the help; a placeholder in capitals stands for the user's part.
struct AnschlussText {
  std::string_view name;
  std::string_view text;
};

// One adapter present on this machine, as "zub ports" and the window's adapter list show it.
struct AdapterEintrag {
  std::string port;        // the --port text that chooses it
  std::string name;        // what it is, in German
  bool waehlbar = true;    // false: present, but it cannot be used as it is
  std::string grund = {};  // why not, when it cannot be chosen
};

// Why opening a port failed: the --port text is wrong, or the chip image cannot be used.
enum class PortFehler { Angabe, Datei };

struct AdapterArt {
  std::string_view art;  // the kind, as --port begins: "sim", "sim:..." and "sim,..."
  // How the message about an unknown --port text names this kind's forms.
  std::string_view moeglich;
  std::span<const AnschlussText> hilfe;     // its forms of --port, one help line each
  std::span<const AnschlussText> optionen;  // the options it takes after a comma, for the help
  // The file or device that stands for the adapter, locked while it is open; nothing if none.
  std::optional<std::filesystem::path> (*sperrpfad)(const PortAngabe& a,
                                                    const std::filesystem::path& programm_dir);
  // The file that holds the chip's bytes, for the simulated chip; nullptr: a real chip.
  std::optional<std::filesystem::path> (*chip_abbild)(const PortAngabe& a,
                                                      const std::filesystem::path& programm_dir);
  // What of this kind is present; nullptr: nothing to list.
  void (*auflisten)(const Geraetezugang& zugang, std::vector<AdapterEintrag>& liste);
  // The adapters on the parallel port's registers open a Port (and take --trace); the others
  // a bus of whole transactions. Exactly one of the two is set. nullptr with a message in fehler.
  std::unique_ptr<Port> (*port)(const PortAngabe& a, const ZUB_Modul& modul, Clock& clock,
                                const std::filesystem::path& programm_dir, std::string& fehler,
                                PortFehler& art);
  std::unique_ptr<Bus> (*bus)(const PortAngabe& a, Clock& clock, const Geraetezugang& zugang,
                              std::string& fehler);
};

// The rows, in the order the help and "zub ports" show them.
std::span<const AdapterArt* const> adapter_tabelle();

// The row of a's kind; nullptr for a kind no adapter has.
const AdapterArt* adapter_suchen(const PortAngabe& a);

// "--port: unbekannte Angabe "TEXT" (möglich: ...)", naming every row's forms.
std::string unbekannte_angabe(std::string_view text);

// The help's lines for --port, and for the options after a comma, of every row in table order.
std::vector<AnschlussText> anschluss_hilfe();
std::vector<AnschlussText> anschluss_optionen();

// Everything "zub ports" shows: each row's adapters in table order.
std::vector<AdapterEintrag> adapter_auflisten(const Geraetezugang& zugang);

// The window's Brenner. The options list "Parallelport" (the frame of that name, its address
// chosen there) and after it these adapters: everything "zub ports" lists but the parallel ports'
// own devices, which that frame reaches by their base address.
std::vector<AdapterEintrag> brenner_auflisten(const Geraetezugang& zugang);
// The tenth line of ZUB.ini for a --port text: the text itself, or "parport" for the parallel
// port at Port_Adresse (no text).
std::string brenner_text(const std::optional<std::string>& port);
// The --port text of that line: nothing for the parallel port, for a kind no adapter has, and for
// a file without the line.
std::optional<std::string> brenner_port(const std::optional<std::string>& brenner);
// The Brenner in a few words, for the window's status line: "CH341A 3-7", "i2c-7",
// "Parallelport Dez.888", "Simulation".
std::string brenner_kurzname(const std::optional<std::string>& port, int32_t port_adresse);

// The --port text angabe opened as the parallel port's registers (nothing: the parallel port at
// Port_Adresse through ppdev, found from /proc/sys/dev/parport/*/base-addr). A backend that cannot
// reach the port still returns a Port whose reads give a constant, so the probe finds no adapter.
// nullptr with a message in fehler for a malformed angabe or one that names no port (art Angabe),
// and for a chip image that cannot be read or created or has a size no chip has (art Datei).
std::unique_ptr<Port> port_oeffnen(const std::optional<std::string>& angabe, const ZUB_Modul& modul,
                                   Clock& clock, const std::filesystem::path& programm_dir,
                                   std::string& fehler, PortFehler* art = nullptr);

// Whether angabe names a bus of the PC itself (the mainboard's SMBus with the memory modules'
// SPD, a graphics card's bus with the monitors' EDID; bus/pc_busse.h): its adapter's name and
// what it carries. Burn and erase refuse such a bus unless the user insists.
struct PcBusTreffer {
  std::string adapter;
  std::string_view traegt;
};
std::optional<PcBusTreffer> pc_bus_von(const std::string& angabe, const Geraetezugang& zugang);

// The file holding the simulated chip's bytes that angabe names; nothing for a real chip.
std::optional<std::filesystem::path> chip_abbild(const std::optional<std::string>& angabe,
                                                 const std::filesystem::path& programm_dir);

}  // namespace zub
