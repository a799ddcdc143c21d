// SPDX-License-Identifier: GPL-3.0-or-later
// zub read, burn, verify and erase on hardware that is already open: the commands' core, which
// the tests also drive with a simulated adapter and its knobs on a virtual clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "common/clock.h"
#include "drivers/programmer.h"
#include "operations/burn_plan.h"
#include "operations/operations.h"
#include "ports/port.h"

namespace zub::cli {

// The hardware of one command, with the module state it was opened on.
struct Sitzung {
  explicit Sitzung(const ZUB_Modul& m) : modul(m) {}
  // Takes an open port (tests, the benchmark).
  void auf_port(std::unique_ptr<Port> port, Clock& clock) {
    hw = Programmer::on_port(std::move(port), modul, clock);
  }
  // The window's walk, on the parallel port only.
  ByteWalk* walk() { return hw->parallel_port() ? &hw->parallel_port()->walk() : nullptr; }
  ZUB_Modul modul;
  std::unique_ptr<Programmer> hw;
};

// The outcome of an operation as message on standard error and exit code. hinweis: why the
// adapter cannot be reached, when it knows, told after a failure of the chip.
int melden(const OperationResult& r, const Umgebung& env, const std::string& hinweis);

// Keeps inhalt, a chip's content read just before, as a backup (the path on standard error),
// before anything writes to the chip; nullopt after the reason when it cannot be kept.
std::optional<std::filesystem::path> sicherung_behalten(const Optionen& o, const Umgebung& env,
                                                        std::span<const uint8_t> inhalt,
                                                        const std::string& ic_typ);

// Opens --port on the real clock and runs kern on the session; the exit code.
int mit_port(const Optionen& o, const Umgebung& env, const std::function<int(Sitzung&)>& kern);

// Before a device command touches the chip: with --type auto, the type the read-only detection
// is sure of goes into the session's module (its evidence on standard error), or the command ends
// with kUnsicher; a read with a named type ends with kHardwareFehler, before anything is read
// out, where the detection is sure of another type (not with --force; burn and erase check the
// same within their plan). kOk to go on.
int typ_klaeren(const Optionen& o, const Umgebung& env, Sitzung& s);

// What the burn of one chip ended with: the outcome, its exit code (the message is on env.err),
// the pages written, and the CRC-32 of the chip's whole content once it is verified (nothing
// without a check, or where the burn did not learn the rest of the chip).
struct Brennergebnis {
  OperationResult r;
  int code = kOk;
  std::size_t seiten = 0;
  std::optional<uint32_t> crc;
};

// The chip the session works on: its type (found at the start or by --type auto), the settings'
// device code, --chip-select and --page-size.
ChipSpec chip_von(const Optionen& o, const Sitzung& s);

// The burn of zub burn and erase on the session's chip: bild into the addresses of bereiche (an
// erase: --fill into every byte), verified unless --no-verify, with the messages on env.err.
Brennergebnis brennen(const Optionen& o, const Umgebung& env, Sitzung& s, Command befehl,
                      std::span<const uint8_t> bild, std::span<const Bereich> bereiche);

// The message that the detection is sure the chip is anderer, not the type --type names, with
// its evidence: nothing read or written. The exit code.
int typ_widerspricht(const Optionen& o, const Umgebung& env, std::string_view anderer,
                     std::string_view beleg);

// The session of o.port on clock, with --trace; nullptr after the message, with the exit code.
std::unique_ptr<Sitzung> oeffnen(const Optionen& o, const Umgebung& env, Clock& clock, int& code);

// The addresses burn writes: all of the chip, or those the file names for --patch.
std::vector<Bereich> bereiche(const Optionen& o, const Abbild& abbild);

// Burn, erase and detect --write-test refuse a bus of the PC itself (SPD, EDID) unless --force,
// with the message: the exit code then; reading stays allowed.
std::optional<int> pc_bus_schuetzen(const Optionen& o, const Umgebung& env);

// As read(), burn(), verify() and erase(), on the session's hardware instead of --port.
int read_auf(const Optionen& o, const Umgebung& env, Sitzung& s);
int burn_auf(const Optionen& o, const Umgebung& env, Sitzung& s);
int verify_auf(const Optionen& o, const Umgebung& env, Sitzung& s);
int erase_auf(const Optionen& o, const Umgebung& env, Sitzung& s);

}  // namespace zub::cli
