// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated adapter with its chip: "sim" (the image ZUB-Chip.bin in the program's directory)
// or "sim:IMAGE", and the chip's knobs after a comma: "sim:chip.bin,wp,page=4",
// "sim:chip.bin,type=24C64".
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>

#include "common/ganzzahl.h"
#include "common/message.h"
#include "common/verzeichnis.h"
#include "drivers/driver.h"
#include "drivers/sim/sim_adapter.h"
#include "sim/sim_options.h"

namespace zub {

namespace {

namespace fs = std::filesystem;

// The image used when the port is a bare "sim". It is taken from the program's directory, so "sim"
// finds the same file from any working directory.
constexpr const char* kSimAbbild = "ZUB-Chip.bin";
constexpr const char* kSockelSperre = ".sperre";

constexpr std::array<HilfeZeile, 2> kHilfe{{
    {"sim", Message("Der simulierte Adapter mit Chip; die Bytes liegen in ZUB-Chip.bin")},
    {"sim:ABBILD[,OPTION]...",
     Message("Der simulierte Adapter mit Chip; die Bytes liegen in der Datei ABBILD")},
}};

// Besides the help text, this list is the source of the names an unknown option's message offers,
// in this order, so a new option must appear here too.
constexpr std::array<HilfeZeile, 9> kOptionen{{
    {"type=TYP",
     Message("Der Chip ist ein TYP, was --type auch sagt; das Abbild hat dessen Größe")},
    {"wp", Message("Der Chip ist schreibgeschützt: er quittiert, behält aber seine Bytes")},
    {"page=N", Message("Seitengröße des simulierten Chips N Bytes")},
    {"twr=MS", Message("Schreibzyklus des Chips MS Millisekunden")},
    {"cs=N", Message("Pegel von A2 A1 A0 am simulierten 24C32 bis 24M02, 0 bis 7")},
    {"nochip", Message("Kein Chip im Sockel: niemand quittiert")},
    {"noadapter", Message("Kein Adapter am Port")},
    {"dead=N", Message("Der Chip verstummt nach N Bytes")},
    {"socket", Message("Ein Sockel: der Chip steckt, solange ABBILD da ist; ein neues ABBILD ist "
                       "ein neuer Chip")},
}};

// "sim" has no target and gives programm_dir/ZUB-Chip.bin. "sim:" has an empty target and gives
// nothing, which port() reports as an unknown spec. Any other target is used as the path it names.
std::optional<fs::path> abbild(const PortSpec& a, const fs::path& programm_dir) {
  if (!a.target) return programm_dir / kSimAbbild;
  if (a.target->empty()) return std::nullopt;
  return fs::path(*a.target);
}

// Only a bare "socket" counts, the same test optionen_lesen uses, so the lock path and the opened
// port agree on whether this is a socket.
bool ist_sockel(const PortSpec& a) {
  for (const PortOption& opt : a.options)
    if (opt.name == "socket" && !opt.value) return true;
  return false;
}

// A socket's image comes and goes, and a lock on it would go with it: the socket locks a file
// beside it, "IMAGE.sperre", which stays.
std::optional<fs::path> sperrpfad(const PortSpec& a, const fs::path& programm_dir) {
  std::optional<fs::path> datei = abbild(a, programm_dir);
  // With "sim:chip.bin,socket" the lock is "chip.bin.sperre". Without socket the image file itself
  // is the lock path.
  if (datei && ist_sockel(a)) *datei += kSockelSperre;
  return datei;
}

// The chip's knobs; false with a message that names the option.
bool optionen_lesen(const std::vector<PortOption>& optionen, SimOptions& o, std::string& fehler) {
  const auto falsch = [&](std::string text) {
    fehler = std::move(text);
    return false;
  };
  // Options are applied in order, so a repeated knob keeps its last value: "type=24C02,type=24C64"
  // yields 24C64.
  for (const PortOption& opt : optionen) {
    const std::string& name = opt.name;
    // Flag options must come without a value and value options with one. "wp=1" or a bare "page"
    // therefore fall through to the unknown-option branch.
    const std::string wert = opt.value.value_or("");
    if (!opt.value && name == "wp") {
      o.write_protected = true;
    } else if (!opt.value && name == "nochip") {
      o.chip_present = false;
    } else if (!opt.value && name == "socket") {
      o.socket = true;
    } else if (!opt.value && name == "noadapter") {
      o.adapter_present = false;
    } else if (opt.value && name == "type") {
      o.typ = find_chip_type(wert);
      if (!o.typ)
        return falsch(
            fill(tr("sim: type= braucht einen Chiptyp (24C01 bis 24M02), nicht \"%s\""), {wert}));
    } else if (opt.value && name == "page") {
      const auto n = ganzzahl_lesen(wert, 1, 256);
      // n & (n - 1) clears the lowest set bit, which leaves zero only for a power of two. For 64
      // that is 64 & 63 = 0 and it is accepted; for 48 it is 48 & 47 = 32 and it is rejected.
      if (!n || (*n & (*n - 1)) != 0)
        return falsch(
            fill(tr("sim: page= braucht eine Zweierpotenz von 1 bis 256, nicht \"%s\""), {wert}));
      o.page_size = static_cast<int>(*n);
    } else if (opt.value && name == "cs") {
      const auto n = ganzzahl_lesen(wert, 0, 7);
      if (!n)
        return falsch(
            fill(tr("sim: cs= braucht die Pegel von A2 A1 A0 als Zahl von 0 bis 7, nicht \"%s\""),
                 {wert}));
      o.chip_select = static_cast<uint8_t>(*n);
    } else if (opt.value && name == "twr") {
      const auto n = ganzzahl_lesen(wert, 0, 1000);
      if (!n)
        return falsch(
            fill(tr("sim: twr= braucht Millisekunden von 0 bis 1000, nicht \"%s\""), {wert}));
      o.write_cycle = std::chrono::milliseconds(*n);
    } else if (opt.value && name == "dead") {
      // The upper bound of 2^30 keeps the value within int for the cast below.
      const auto n = ganzzahl_lesen(wert, 0, 1L << 30);
      if (!n) return falsch(fill(tr("sim: dead= braucht eine Anzahl Bytes, nicht \"%s\""), {wert}));
      o.dead_after_bytes = static_cast<int>(*n);
    } else {
      // This branch catches an unknown name and also a known name given with or without a value
      // the wrong way. The list reads "type=TYP, wp, page=N, ...".
      std::string moeglich;
      for (const HilfeZeile& k : kOptionen)
        moeglich += (moeglich.empty() ? "" : ", ") + std::string(k.name);
      return falsch(fill(tr("sim: unbekannte Option \"%s\" (möglich: %s)"), {opt.text, moeglich}));
    }
  }
  return true;
}

// Only the default port is listed. Ports with their own image exist only as typed specs.
void auflisten(const DeviceAccess&, std::vector<AdapterEintrag>& liste) {
  liste.push_back(
      {.port = "sim",
       .name = std::string(tr("simulierter Chip (Abbild ZUB-Chip.bin im Programmverzeichnis)"))});
}

OpenedPort port(const PortSpec& a, const ZUB_Modul& modul, Clock& clock,
                const fs::path& programm_dir, const DeviceAccess&, std::string& fehler) {
  const std::optional<fs::path> datei = abbild(a, programm_dir);
  if (!datei) {
    fehler = unbekannte_angabe(a.text);
    return {};
  }
  // Nobody reads the bus events of the program's own simulated chip: keep none.
  SimOptions optionen;
  // This is set before the options are read, and no option changes it, so every simulated port
  // started here keeps no trace.
  optionen.trace_limit = 0;
  if (!optionen_lesen(a.options, optionen, fehler)) return {};
  if (optionen.socket) {
    // The lock file of the socket, made once; Programmer::oeffnen locks it then.
    fs::path sperre = *datei;
    sperre += kSockelSperre;
    // O_CREAT without O_TRUNC leaves an existing lock file and its contents alone. The descriptor
    // is only needed to make the file and is closed at once.
    const int fd = ::open(sperre.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      fehler = sperre.string() + ": " + fehlergrund(errno, Zugriff::Schreiben);
      return {.error = PortFehler::Datei};
    }
    ::close(fd);
  }
  // SimulatedAdapter::oeffnen writes its own text into fehler. The error kind Datei travels with
  // its result.
  return {SimulatedAdapter::oeffnen(modul.Port_Adresse, *datei, clock, optionen, fehler),
          PortFehler::Datei};
}

std::string short_name(const PortSpec& a, int32_t) {
  // "sim:/tmp/chip.bin" gives "Simulation chip.bin". A bare "sim", or a target ending in a slash,
  // has an empty filename and gives plain "Simulation".
  const std::string ziel = a.target ? fs::path(*a.target).filename().string() : std::string();
  return ziel.empty() ? std::string(tr("Simulation")) : fill(tr("Simulation %s"), {ziel});
}

}  // namespace

// Both the lock path and the chip image are derived from the same abbild(), so they follow the
// same target and socket rules.
extern const Driver kSimDriver{
    .kind = "sim",
    .forms = "sim, sim:DATEI, sim:DATEI,OPTION...",
    .help = kHilfe,
    .options = kOptionen,
    .lock_path = sperrpfad,
    .chip_image = abbild,
    .list = auflisten,
    .short_name = short_name,
    .open_port = port,
};

}  // namespace zub
