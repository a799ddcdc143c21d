// SPDX-License-Identifier: GPL-3.0-or-later
// zub read, burn, verify and erase: the device commands without a window. The two error windows
// become two flags and a message on standard error; the bus runs on the real clock, also with
// the simulated chip, so it takes the time a real chip takes. By default the commands move whole
// transactions (sequential reads, page writes) and every burn is verified; --byte-reads and
// --byte-writes take the window's walk.
#include "cli/hardware.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "bus/chip_bus.h"
#include "bus/programmer.h"
#include "chips/ic_typen.h"
#include "cli/dateien.h"
#include "cli/hilfe.h"
#include "common/meldungen.h"
#include "operations/operations.h"
#include "source/formate.h"
#include "source/quelltext.h"

namespace zub::cli {

namespace {

// A progress line on a terminal: the caption and the percentage, rewritten in place.
class Fortschritt final : public OperationHost {
 public:
  Fortschritt(const Umgebung& env, std::string_view titel) : env_(env), titel_(titel) {}
  ~Fortschritt() override {
    if (prozent_ >= 0) env_.err << '\n';
  }
  void progress(double breite) override {
    if (!env_.err_terminal) return;
    const int p = static_cast<int>(breite * 100.0 / 4096.0);
    if (p == prozent_) return;
    prozent_ = p;
    env_.err << '\r' << titel_ << ": " << p << " %" << std::flush;
  }
  bool yield() override { return true; }

 private:
  const Umgebung& env_;
  std::string_view titel_;
  int prozent_ = -1;
};

std::string hex4(uint32_t a) {
  char text[16];
  std::snprintf(text, sizeof text, "%04Xh", a);
  return text;
}

int kein_adapter(const Umgebung& env, const std::string& hinweis) {
  env.err << meldung::kBrennerNichtGefunden << "\n";
  if (!hinweis.empty()) env.err << hinweis << "\n";
  return kHardwareFehler;
}

// The outcome of an operation of whole transactions as message and exit code.
int melden(const OperationResult& r, const Umgebung& env, const Hardware& hw) {
  if (r.bus.kind == BusResult::Kind::NoAdapter) return kein_adapter(env, r.bus.reason);
  if (!r.bus.ok()) {
    env.err << meldung::kIcAntwortetNicht << "\n"
            << "Adresse " << hex4(r.address) << ": " << beschreibung(r.bus) << "\n";
    const std::string hinweis = hw.hinweis();
    if (!hinweis.empty()) env.err << hinweis << "\n";
    return kHardwareFehler;
  }
  if (r.differing > 0) {
    env.err << pruef_meldung(r) << "\n";
    return kNichtGehalten;
  }
  return kOk;
}

// The walk's outcome: the chip did not answer if IC_Fehler came up at any byte, also at the very
// last one, after which the walk itself ends as complete: that must not pass for success.
int melden(Ergebnis e, const Sitzung& s, const Umgebung& env) {
  if (e == Ergebnis::KeinProgrammer) return kein_adapter(env, s.hw->hinweis());
  if (e != Ergebnis::Fertig || s.fehler.ic_fehler_visible()) {
    env.err << meldung::kIcAntwortetNicht << "\n";
    const std::string hinweis = s.hw->hinweis();
    if (!hinweis.empty()) env.err << hinweis << "\n";
    return kHardwareFehler;
  }
  return kOk;
}

const IcTyp& typ_von(const Sitzung& s) {
  return ic_typ_plan(s.modul.IC_Typ);
}

// The chip on the session's bus, after a probe of the adapter; nullopt after the message.
std::optional<ChipBus> chip_bus(const Optionen& o, const Umgebung& env, Sitzung& s, int& code) {
  const BusResult probe = s.hw->bus().probe();
  if (!probe.ok()) {
    code = kein_adapter(env, probe.reason);
    return std::nullopt;
  }
  code = kOk;
  return ChipBus(s.hw->bus(), typ_von(s), s.modul.device_code(), o.page_size.value_or(0),
                 o.chip_select);
}

int pruefen(const Optionen& o, const Umgebung& env, Sitzung& s, std::span<const uint8_t> bild,
            std::span<const Bereich> bereiche) {
  int code = kOk;
  std::optional<ChipBus> chip = chip_bus(o, env, s, code);
  if (!chip) return code;
  Fortschritt host(env, meldung::kPruefen);
  return melden(Chip_Pruefen(*chip, host, bild, bereiche), env, *s.hw);
}

int brennen(const Optionen& o, const Umgebung& env, Sitzung& s, std::span<const uint8_t> bild,
            std::span<const Bereich> bereiche) {
  if (o.byte_writes && !o.patch && s.hw->programmer()) {
    Brenn_Daten daten{};
    std::copy_n(bild.begin(), std::min(bild.size(), daten.size()), daten.begin());
    int code = kOk;
    {
      Fortschritt host(env, meldung::kSchreiben);
      code = melden(Chip_Brennen(*s.hw, s.modul, s.fehler, host, daten), s, env);
    }
    if (code != kOk || o.no_verify) return code;
    return pruefen(o, env, s, bild, bereiche);
  }
  int code = kOk;
  std::optional<ChipBus> chip = chip_bus(o, env, s, code);
  if (!chip) return code;
  Fortschritt host(env, meldung::kSchreiben);
  return melden(fast_burn(*chip, host, bild, bereiche, !o.no_verify), env, *s.hw);
}

// The addresses a command writes or compares: all of the chip, or those the file names for
// --patch, and for verify of an Intel HEX or S-record file, whose gaps are the file's own.
std::vector<Bereich> bereiche(const Optionen& o, const Abbild& abbild) {
  const bool luecken = abbild.art == Dateiart::Intel_Hex || abbild.art == Dateiart::S_Record;
  if (o.patch || (o.befehl == "verify" && luecken)) return abbild.belegt;
  return Alle_Adressen(abbild.daten.size());
}

// The session of --port, with --trace. nullopt after the message, with the exit code.
std::unique_ptr<Sitzung> oeffnen(const Optionen& o, const Umgebung& env, Clock& clock, int& code) {
  auto s = std::make_unique<Sitzung>(o.modul);
  std::string grund;
  Hardware::Fehlerart art{};
  std::optional<std::filesystem::path> trace;
  if (o.trace) trace = *o.trace;
  s->hw = Hardware::oeffnen(o.port, s->modul, clock, env.programm_verzeichnis, s->fehler, trace,
                            grund, art, env.zugang ? *env.zugang : Geraetezugang{});
  if (!s->hw) {
    env.err << "zub " << o.befehl << ": " << grund << "\n";
    code = art == Hardware::Fehlerart::Aufruf   ? kUsage
           : art == Hardware::Fehlerart::Belegt ? kHardwareFehler
                                                : kQuelltextFehler;
    return nullptr;
  }
  s->fehler.attach(s->hw->programmer());
  // The simulated chip takes the chosen type; the user learns that its image grew.
  const std::string notiz = s->hw->chip_waehlen(s->modul.IC_Typ);
  if (!notiz.empty()) env.err << "zub " << o.befehl << ": " << notiz << "\n";
  code = kOk;
  return s;
}

// Opens --port on the real clock and runs the core.
template <class Kern>
int mit_port(const Optionen& o, const Umgebung& env, Kern&& kern) {
  SteadyClock uhr;
  int code = kOk;
  std::unique_ptr<Sitzung> s = oeffnen(o, env, uhr, code);
  if (!s) return code;
  return kern(*s);
}

}  // namespace

int read_auf(const Optionen& o, const Umgebung& env, Sitzung& s) {
  const IcTyp& typ = typ_von(s);
  Lese_Daten daten{};
  int code = kOk;
  if (o.byte_reads && s.hw->programmer()) {
    Fortschritt host(env, meldung::kLesen);
    code = melden(Chip_Lesen(*s.hw, s.modul, s.fehler, host, daten), s, env);
  } else {
    std::optional<ChipBus> chip = chip_bus(o, env, s, code);
    if (!chip) return code;
    Fortschritt host(env, meldung::kLesen);
    code = melden(fast_read(*chip, host,
                            std::span<uint8_t>(daten.data(), static_cast<std::size_t>(typ.bytes))),
                  env, *s.hw);
  }
  if (code != kOk) return code;

  const std::string listing = Daten_Schreiben(
      std::span<const uint8_t>(daten.data(), static_cast<size_t>(typ.bytes)),
      Alle_Adressen(static_cast<size_t>(typ.bytes)), s.modul.IC_Typ, s.modul.Datenformat);
  return ausgeben(o, env, listing);
}

int burn_auf(const Optionen& o, const Umgebung& env, Sitzung& s) {
  const std::optional<Abbild> abbild = einlesen(o, env);
  if (!abbild) return kQuelltextFehler;
  return brennen(o, env, s, abbild->daten, bereiche(o, *abbild));
}

int verify_auf(const Optionen& o, const Umgebung& env, Sitzung& s) {
  const std::optional<Abbild> abbild = einlesen(o, env);
  if (!abbild) return kQuelltextFehler;
  return pruefen(o, env, s, abbild->daten, bereiche(o, *abbild));
}

int erase_auf(const Optionen& o, const Umgebung& env, Sitzung& s) {
  const std::vector<uint8_t> bild(static_cast<std::size_t>(typ_von(s).bytes), o.fill);
  return brennen(o, env, s, bild, Alle_Adressen(bild.size()));
}

int read(const Optionen& o, const Umgebung& env) {
  return mit_port(o, env, [&](Sitzung& s) { return read_auf(o, env, s); });
}

int burn(const Optionen& o, const Umgebung& env) {
  // The whole file is converted before the port is opened: an error in it touches nothing.
  const std::optional<Abbild> abbild = einlesen(o, env);
  if (!abbild) return kQuelltextFehler;
  return mit_port(
      o, env, [&](Sitzung& s) { return brennen(o, env, s, abbild->daten, bereiche(o, *abbild)); });
}

int verify(const Optionen& o, const Umgebung& env) {
  const std::optional<Abbild> abbild = einlesen(o, env);
  if (!abbild) return kQuelltextFehler;
  return mit_port(
      o, env, [&](Sitzung& s) { return pruefen(o, env, s, abbild->daten, bereiche(o, *abbild)); });
}

int erase(const Optionen& o, const Umgebung& env) {
  return mit_port(o, env, [&](Sitzung& s) { return erase_auf(o, env, s); });
}

}  // namespace zub::cli
