// zub read and zub burn: the Read and Burn commands without a window. The two error windows
// become two flags and a message on standard error; the bus runs on the real clock, also with
// the simulated chip, so it takes the time a real chip takes.
#include "cli/hardware.h"

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "bus/error_flags.h"
#include "bus/programmer.h"
#include "chips/ic_typen.h"
#include "cli/hilfe.h"
#include "common/meldungen.h"
#include "common/verzeichnis.h"
#include "operations/operations.h"
#include "ports/port_open.h"
#include "ports/trace_vcd.h"
#include "source/listing.h"
#include "source/quelltext.h"

namespace zub::cli {

namespace {

// The programmer on one port for one command.
struct Sitzung {
  // hinweis: the backend itself, which knows why a port cannot be reached (port may be a trace
  // layer over it).
  Sitzung(ZUB_Modul& modul, Port& port, const Port& hinweis, Clock& clock)
      : programmer(modul, port, clock, fehler), backend(hinweis) {
    fehler.attach(&programmer);
  }
  ErrorFlags fehler;
  Programmer programmer;
  const Port& backend;
  StillerHost host;  // no event loop to yield to, no bar: standard output carries the listing only
};

// The chip did not answer if IC_Fehler came up at any byte, also at the very last one, after
// which the walk itself ends as complete: that must not pass for success.
int melden(Ergebnis e, const Sitzung& s, const Umgebung& env) {
  if (e == Ergebnis::KeinProgrammer) {
    env.err << meldung::kBrennerNichtGefunden << "\n";
    const std::string hinweis = s.backend.hinweis();
    if (!hinweis.empty()) env.err << hinweis << "\n";
    return kHardwareFehler;
  }
  if (e != Ergebnis::Fertig || s.fehler.ic_fehler_visible()) {
    env.err << meldung::kIcAntwortetNicht << "\n";
    return kHardwareFehler;
  }
  return kOk;
}

int lesen(const Optionen& o, const Umgebung& env, ZUB_Modul& modul, Port& port, const Port& backend,
          Clock& clock) {
  Sitzung s(modul, port, backend, clock);
  Lese_Daten daten{};
  const int code = melden(Chip_Lesen(s.programmer, modul, s.fehler, s.host, daten), s, env);
  if (code != kOk) return code;

  const IcTyp& typ = ic_typ_plan(modul.IC_Typ);
  const std::string listing =
      Listing_Schreiben(std::span<const uint8_t>(daten.data(), static_cast<size_t>(typ.bytes)),
                        modul.IC_Typ, modul.Datenformat);
  if (!o.output) {
    env.out << listing;
    env.out.flush();
    return kOk;
  }
  std::string grund;
  if (!datei_atomar_schreiben(*o.output, listing, &grund)) {
    env.err << "zub read: " << *o.output << ": " << grund << "\n";
    return kQuelltextFehler;
  }
  return kOk;
}

// The source file as Burn would take it from the editor; nullopt after the message.
std::optional<Brenn_Daten> quelltext(const Optionen& o, const Umgebung& env, int& code) {
  code = kQuelltextFehler;
  if (o.dateien.size() != 1) {
    env.err << "zub burn: " << hilfe::kEineDatei << "\n";
    code = kUsage;
    return std::nullopt;
  }
  std::string text;
  if (!datei_lesen(o.dateien.front(), text)) {
    env.err << "zub burn: " << o.dateien.front() << ": " << meldung::kDateiNichtGelesen << "\n";
    return std::nullopt;
  }
  if (text.empty()) {
    env.err << meldung::kKeineDatenBrennen << "\n";
    return std::nullopt;
  }
  QuelltextErgebnis q = Quelltext_Lesen(text, o.modul.IC_Typ);
  if (q.fehler) {
    env.err << "Zeile " << q.fehler->zeile << ": " << q.fehler->meldung << "\n";
    return std::nullopt;
  }
  code = kOk;
  return q.daten;
}

int brennen(ZUB_Modul& modul, const Umgebung& env, Port& port, const Port& backend, Clock& clock,
            const Brenn_Daten& daten) {
  Sitzung s(modul, port, backend, clock);
  return melden(Chip_Brennen(s.programmer, modul, s.fehler, s.host, daten), s, env);
}

// The port of --port, wrapped for --trace; the trace follows the registers of modul, which the
// programmer then uses. nullptr after the message, with the exit code.
std::unique_ptr<Port> oeffnen(const Optionen& o, const Umgebung& env, ZUB_Modul& modul,
                              Clock& clock, const Port*& backend, int& code) {
  std::string grund;
  std::unique_ptr<Port> port = port_oeffnen(o.port, modul, clock, env.programm_verzeichnis, grund);
  if (!port) {
    env.err << "zub " << o.befehl << ": " << grund << "\n";
    code = kUsage;
    return nullptr;
  }
  backend = port.get();  // a trace layer keeps it alive below
  if (o.trace) {
    port = mit_vcd_trace(std::move(port), *o.trace, clock, modul, grund);
    if (!port) {
      env.err << "zub " << o.befehl << ": " << grund << "\n";
      code = kQuelltextFehler;
      return nullptr;
    }
  }
  code = kOk;
  return port;
}

}  // namespace

int read_auf(const Optionen& o, const Umgebung& env, Port& port, Clock& clock) {
  ZUB_Modul modul = o.modul;
  return lesen(o, env, modul, port, port, clock);
}

int burn_auf(const Optionen& o, const Umgebung& env, Port& port, Clock& clock) {
  int code = kOk;
  const std::optional<Brenn_Daten> daten = quelltext(o, env, code);
  if (!daten) return code;
  ZUB_Modul modul = o.modul;
  return brennen(modul, env, port, port, clock, *daten);
}

int read(const Optionen& o, const Umgebung& env) {
  SteadyClock uhr;
  ZUB_Modul modul = o.modul;
  int code = kOk;
  const Port* backend = nullptr;
  std::unique_ptr<Port> port = oeffnen(o, env, modul, uhr, backend, code);
  if (!port) return code;
  return lesen(o, env, modul, *port, *backend, uhr);
}

int burn(const Optionen& o, const Umgebung& env) {
  // The whole text is converted before the port is opened: a source error touches nothing.
  int code = kOk;
  const std::optional<Brenn_Daten> daten = quelltext(o, env, code);
  if (!daten) return code;
  SteadyClock uhr;
  ZUB_Modul modul = o.modul;
  const Port* backend = nullptr;
  std::unique_ptr<Port> port = oeffnen(o, env, modul, uhr, backend, code);
  if (!port) return code;
  return brennen(modul, env, *port, *backend, uhr, *daten);
}

}  // namespace zub::cli
