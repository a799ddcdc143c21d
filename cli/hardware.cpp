// SPDX-License-Identifier: GPL-3.0-or-later
// zub read, burn, verify and erase: the device commands without a window. The two error windows
// become two flags and a message on standard error; the bus runs on the real clock, also with
// the simulated chip, so it takes the time a real chip takes. By default the commands move whole
// transactions (sequential reads, page writes) and every burn is verified; --byte-reads and
// --byte-writes take the window's walk.
#include "cli/hardware.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "bus/byte_walk.h"
#include "bus/chip_bus.h"
#include "chips/ic_typen.h"
#include "cli/dateien.h"
#include "cli/hilfe.h"
#include "common/meldungen.h"
#include "drivers/driver.h"
#include "operations/burn_plan.h"
#include "operations/operations.h"
#include "operations/unterschiede.h"
#include "source/formate.h"
#include "source/quelltext.h"

namespace zub::cli {

namespace {

// A progress line on a terminal: the caption and the percentage, rewritten in place; each step
// of a burn on a line of its own.
class Fortschritt final : public OperationHost {
 public:
  Fortschritt(const Umgebung& env, std::string_view titel) : env_(env), titel_(titel) {}
  ~Fortschritt() override { zeile_beenden(); }
  void progress(std::size_t done, std::size_t total) override {
    if (!env_.err_terminal) return;
    const int p = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    if (p == prozent_) return;
    prozent_ = p;
    env_.err << '\r' << titel_ << ": " << p << " %" << std::flush;
  }
  bool yield() override { return true; }
  void stage(Stage s) override {
    zeile_beenden();
    if (s == Stage::Backup) titel_ = meldung::kSichern;
    if (s == Stage::Write) titel_ = meldung::kSchreiben;
    if (s == Stage::Verify) titel_ = meldung::kPruefen;
  }
  void backup_kept(const std::string& pfad) override {
    zeile_beenden();
    env_.err << meldung::kSicherung << pfad << "\n";
  }

 private:
  void zeile_beenden() {
    if (prozent_ >= 0) env_.err << '\n';
    prozent_ = -1;
  }
  const Umgebung& env_;
  std::string_view titel_;
  int prozent_ = -1;
};

std::string hex4(uint32_t a) {
  char text[16];
  std::snprintf(text, sizeof text, "%04Xh", a);
  return text;
}

// The operation on the chip on the session's bus, after a probe of the adapter.
template <class Op>
OperationResult auf_chip(const Optionen& o, Sitzung& s, Op&& op) {
  StillerHost still;
  return on_chip(*s.hw, chip_von(o, s), still, std::forward<Op>(op));
}

// The plan of the session's burn, erase or verify, as the options ask for it.
BurnPlan plan_von(const Optionen& o, Command befehl, std::span<const uint8_t> bild,
                  std::span<const Bereich> bereiche) {
  return BurnPlan{.command = befehl,
                  .image = bild,
                  .fill = o.fill,
                  .ranges = bereiche,
                  .patch = o.patch,
                  .check_type = !o.typ_auto && o.typ && !o.force,
                  .backup = !o.no_backup,
                  // --byte-writes takes the window's walk where the adapter has it, and writes
                  // every page elsewhere.
                  .all_pages = o.all_pages || (o.byte_writes && !o.patch),
                  .byte_walk = o.byte_writes,
                  .verify = !o.no_verify,
                  .port = o.port ? o.port->text : ""};
}

int pruefen(const Optionen& o, const Umgebung& env, Sitzung& s, std::span<const uint8_t> bild,
            std::span<const Bereich> bereiche) {
  Fortschritt host(env, meldung::kPruefen);
  return melden(verify(*s.hw, chip_von(o, s), plan_von(o, Command::Verify, bild, bereiche), host),
                env, s.hw->hinweis());
}

void seiten_melden(const Umgebung& env, const PageCount& pages) {
  if (pages.written == 0) {
    env.err << meldung::kSchonGebrannt << "\n";
    return;
  }
  char text[160];
  std::snprintf(text, sizeof text, std::string(meldung::kSeitenGeschrieben).c_str(), pages.written,
                pages.right);
  env.err << text << "\n";
}

// The command line has no error windows: where the walk failed, the lines go at rest as the
// window's do when one of them shows.
OperationResult nach_walk(OperationResult r, Sitzung& s) {
  using Kind = OperationResult::Kind;
  if ((r.kind == Kind::NoAdapter || r.kind == Kind::NoAnswer) &&
      walks_bytes(*s.hw, chip_spec(s.modul)))
    s.hw->parallel_port()->lines_at_rest();
  return r;
}

}  // namespace

ChipSpec chip_von(const Optionen& o, const Sitzung& s) {
  return chip_spec(s.modul, o.chip_select, o.page_size.value_or(0));
}

Brennergebnis brennen(const Optionen& o, const Umgebung& env, Sitzung& s, Command befehl,
                      std::span<const uint8_t> bild, std::span<const Bereich> bereiche) {
  BurnOutcome b;
  {
    Fortschritt host(env, meldung::kSchreiben);
    b = burn(*s.hw, chip_von(o, s), plan_von(o, befehl, bild, bereiche), host);
  }
  Brennergebnis e{.r = b.result, .seiten = b.pages.written, .crc = b.crc};
  if (!b.other_type.empty()) {
    e.code = typ_widerspricht(o, env, b.other_type, b.evidence);
    return e;
  }
  if (!b.backup_error.empty()) {
    env.err << "zub " << o.befehl << ": " << b.backup_error << "\n";
    e.code = kQuelltextFehler;
    return e;
  }
  if (b.walked) e.r = nach_walk(e.r, s);
  e.code = melden(e.r, env, s.hw->hinweis());
  if (e.code == kOk && b.compared) seiten_melden(env, b.pages);
  return e;
}

std::vector<Bereich> bereiche(const Optionen& o, const Abbild& abbild) {
  const bool luecken = abbild.art == Dateiart::Intel_Hex || abbild.art == Dateiart::S_Record;
  if (o.patch || (o.befehl == "verify" && luecken)) return abbild.belegt;
  return all_addresses(abbild.daten.size());
}

namespace {

// The exit code of each reason an adapter did not open: a mistake in the call, a chip image or
// trace file that cannot be used, an adapter another process holds.
int exit_code(OpenError::Kind kind) {
  switch (kind) {
    case OpenError::Kind::Usage:
      return kUsage;
    case OpenError::Kind::File:
      return kQuelltextFehler;
    case OpenError::Kind::Busy:
      return kHardwareFehler;
  }
  return kHardwareFehler;
}

}  // namespace

std::unique_ptr<Sitzung> oeffnen(const Optionen& o, const Umgebung& env, Clock& clock, int& code) {
  auto s = std::make_unique<Sitzung>(o.modul);
  std::optional<std::filesystem::path> trace;
  if (o.trace) trace = *o.trace;
  Opened opened = Programmer::open({.port = o.port,
                                    .modul = s->modul,
                                    .clock = clock,
                                    .programm_dir = env.programm_verzeichnis,
                                    .trace = trace,
                                    .khz = o.speed,
                                    .zugang = env.zugang ? *env.zugang : DeviceAccess{}});
  s->hw = std::move(opened.programmer);
  if (!s->hw) {
    env.err << "zub " << o.befehl << ": " << opened.error.reason << "\n";
    if (opened.error.kind == OpenError::Kind::Usage) hilfe::hinweis_schreiben(env.err, o.befehl);
    code = exit_code(opened.error.kind);
    return nullptr;
  }
  // Where the type is still to be found, the simulated chip stays what it is.
  if (o.typ_auto || o.befehl == "scan" || o.befehl == "detect") {
    code = kOk;
    return s;
  }
  // The simulated chip takes the chosen type; the user learns that its image grew. An image
  // that could not grow (a full disk) ends the command here, its reason said once.
  const bool schon_gestoert = !s->hw->hinweis().empty();
  SimulatedChipControls* sim = s->hw->simulation();
  const std::string notiz = sim ? sim->choose_chip(s->modul.IC_Typ) : std::string();
  if (!notiz.empty()) env.err << "zub " << o.befehl << ": " << notiz << "\n";
  if (!schon_gestoert && !s->hw->hinweis().empty()) {
    code = kQuelltextFehler;
    return nullptr;
  }
  code = kOk;
  return s;
}

namespace {

// The options with the type the session's chip turned out to be (--type auto).
Optionen mit_typ(const Optionen& o, const Sitzung& s) {
  Optionen e = o;
  e.modul.IC_Typ = s.modul.IC_Typ;
  e.typ = s.modul.IC_Typ;
  return e;
}

}  // namespace

std::optional<std::filesystem::path> sicherung_behalten(const Optionen& o, const Umgebung& env,
                                                        std::span<const uint8_t> inhalt,
                                                        const std::string& ic_typ) {
  std::string fehler;
  const std::optional<Backup> b = keep_backup(inhalt, ic_typ, o.port ? o.port->text : "", fehler);
  if (!b) {
    env.err << "zub " << o.befehl << ": " << fehler << "\n";
    return std::nullopt;
  }
  env.err << meldung::kSicherung << b->datei.string() << "\n";
  return b->datei;
}

int typ_widerspricht(const Optionen& o, const Umgebung& env, std::string_view anderer,
                     std::string_view beleg) {
  env.err << "zub " << o.befehl << ": " << meldung::kTypWiderspricht << " "
          << hilfe::printf_text(hilfe::kNichtWieType, anderer, o.typ.value_or(o.modul.IC_Typ))
          << " " << (o.befehl == "read" ? meldung::kNichtsGelesen : meldung::kNichtsGeschrieben)
          << "\n"
          << beleg << "\n";
  return kHardwareFehler;
}

int melden(const OperationResult& r, const Umgebung& env, const std::string& hinweis) {
  using Kind = OperationResult::Kind;
  switch (r.kind) {
    case Kind::Done:
      return kOk;
    case Kind::NoAdapter:
      env.err << (r.kein_zugriff ? meldung::kKeinZugriff : meldung::kBrennerNichtGefunden) << "\n";
      if (!r.reason.empty()) env.err << r.reason << "\n";
      return kHardwareFehler;
    case Kind::Differs:
      env.err << pruef_meldung(r) << "\n";
      if (r.unveraendert) env.err << meldung::kSchreibschutz << "\n";
      return kNichtGehalten;
    case Kind::NoAnswer:
    case Kind::Stopped:
      env.err << meldung::kIcAntwortetNicht << "\n";
      // The walk's byte that failed, and what the chip did not acknowledge there.
      if (const std::string wo = chip_failure(r); !wo.empty()) env.err << wo << "\n";
      break;
    case Kind::AdapterFault:
      env.err << meldung::kAdapterMeldetFehler << "\n"
              << hilfe::kAdresse << ' ' << hex4(r.address) << ": " << beschreibung(r) << "\n";
      break;
    case Kind::NoAckDevice:
    case Kind::NoAckWord:
    case Kind::NoAckData:
    case Kind::TimedOut:
      env.err << meldung::kIcAntwortetNicht << "\n" << chip_failure(r) << "\n";
      break;
  }
  if (!hinweis.empty()) env.err << hinweis << "\n";
  return kHardwareFehler;
}

int mit_port(const Optionen& o, const Umgebung& env, const std::function<int(Sitzung&)>& kern) {
  SteadyClock monoton;
  Clock& uhr = env.zugang && env.zugang->uhr ? *env.zugang->uhr : monoton;
  int code = kOk;
  std::unique_ptr<Sitzung> s = oeffnen(o, env, uhr, code);
  if (!s) return code;
  code = kern(*s);
  // Once per command: a slower way the adapter turned out to need.
  if (const std::string notiz = s->hw->bus().notiz_abholen(); !notiz.empty())
    env.err << "zub " << o.befehl << ": " << notiz << '\n';
  // A trace cut short by a full disk must not end as done, as a listing cut short does not.
  if (const std::string grund = s->hw->spur_abschliessen(); !grund.empty()) {
    env.err << "zub " << o.befehl << ": " << *o.trace << ": " << grund << '\n';
    if (code == kOk) code = kQuelltextFehler;
  }
  return code;
}

int read_auf(const Optionen& o, const Umgebung& env, Sitzung& s) {
  const IcTyp& typ = chip_von(o, s).row();
  Lese_Daten daten{};
  OperationResult r;
  if (o.byte_reads && s.walk()) {
    Fortschritt host(env, meldung::kLesen);
    r = nach_walk(read_chip(*s.hw, chip_von(o, s), host, daten), s);
  } else {
    r = auf_chip(o, s, [&](ChipBus& chip) {
      Fortschritt host(env, meldung::kLesen);
      return fast_read(chip, host,
                       std::span<uint8_t>(daten.data(), static_cast<std::size_t>(typ.bytes)));
    });
  }
  if (const int code = melden(r, env, s.hw->hinweis()); code != kOk) return code;

  const std::string listing = write_data(
      std::span<const uint8_t>(daten.data(), static_cast<size_t>(typ.bytes)),
      all_addresses(static_cast<size_t>(typ.bytes)), s.modul.IC_Typ, s.modul.Datenformat);
  return ausgeben(o, env, listing);
}

int burn_auf(const Optionen& o, const Umgebung& env, Sitzung& s) {
  int code = kOk;
  const std::optional<Abbild> abbild = einlesen(o, env, code);
  if (!abbild) return code;
  return brennen(o, env, s, Command::Burn, abbild->daten, bereiche(o, *abbild)).code;
}

int verify_auf(const Optionen& o, const Umgebung& env, Sitzung& s) {
  int code = kOk;
  const std::optional<Abbild> abbild = einlesen(o, env, code);
  if (!abbild) return code;
  return pruefen(o, env, s, abbild->daten, bereiche(o, *abbild));
}

int erase_auf(const Optionen& o, const Umgebung& env, Sitzung& s) {
  return brennen(o, env, s, Command::Erase, {}, {}).code;
}

int read(const Optionen& o, const Umgebung& env) {
  return mit_port(o, env, [&](Sitzung& s) {
    if (const int code = typ_klaeren(o, env, s); code != kOk) return code;
    return read_auf(mit_typ(o, s), env, s);
  });
}

// burn and verify: the whole file is converted before the port is opened, so an error in it
// touches nothing; with --type auto the type is known only once the chip is asked, and nothing
// is written before the file has been converted for it.
template <class WithFile>
int mit_datei(const Optionen& o, const Umgebung& env, WithFile&& tun) {
  std::optional<Abbild> abbild;
  int code = kOk;
  if (!o.typ_auto && !(abbild = einlesen(o, env, code))) return code;
  return mit_port(o, env, [&](Sitzung& s) {
    if (const int klar = typ_klaeren(o, env, s); klar != kOk) return klar;
    const Optionen e = mit_typ(o, s);
    int fehler = kOk;
    if (o.typ_auto && !(abbild = einlesen(e, env, fehler))) return fehler;
    return tun(e, s, *abbild);
  });
}

std::optional<int> pc_bus_schuetzen(const Optionen& o, const Umgebung& env) {
  if (o.force || !o.port) return std::nullopt;
  const std::optional<PcBusTreffer> pc =
      pc_bus_von(*o.port, env.zugang ? *env.zugang : DeviceAccess{});
  if (!pc) return std::nullopt;
  env.err << "zub " << o.befehl << ": " << o.port->text << " (" << pc->adapter << ") "
          << meldung::kPcBus << ' ' << pc->traegt << ": " << meldung::kPcBusNurMitForce << '\n';
  return kHardwareFehler;
}

int burn(const Optionen& o, const Umgebung& env) {
  if (o.batch) return burn_batch(o, env);
  if (const std::optional<int> code = pc_bus_schuetzen(o, env)) return *code;
  return mit_datei(o, env, [&](const Optionen& e, Sitzung& s, const Abbild& abbild) {
    return brennen(e, env, s, Command::Burn, abbild.daten, bereiche(e, abbild)).code;
  });
}

int verify(const Optionen& o, const Umgebung& env) {
  return mit_datei(o, env, [&](const Optionen& e, Sitzung& s, const Abbild& abbild) {
    return pruefen(e, env, s, abbild.daten, bereiche(e, abbild));
  });
}

int erase(const Optionen& o, const Umgebung& env) {
  if (const std::optional<int> code = pc_bus_schuetzen(o, env)) return *code;
  return mit_port(o, env, [&](Sitzung& s) {
    if (const int code = typ_klaeren(o, env, s); code != kOk) return code;
    return erase_auf(mit_typ(o, s), env, s);
  });
}

}  // namespace zub::cli
