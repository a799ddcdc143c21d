// SPDX-License-Identifier: GPL-3.0-or-later
// zub burn --batch: chip after chip, each burnt and verified by the path of zub burn, with its
// serial number and a row in the log; one loop per adapter, all at the same time, sharing the
// counter, the log and the count. Ctrl-C ends every loop after the chip it is burning.
#include <signal.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "bus/chip_bus.h"
#include "chips/ic_typen.h"
#include "cli/commands.h"
#include "cli/hardware.h"
#include "cli/hilfe.h"
#include "common/meldungen.h"
#include "common/protokoll.h"
#include "common/seriennummer.h"
#include "common/zahl_lesen.h"
#include "operations/batch.h"
#include "operations/operations.h"

namespace zub::cli {

namespace {

std::atomic<bool> g_strg_c{false};

extern "C" void strg_c(int) {
  g_strg_c = true;
}

// Ctrl-C (SIGINT) ends the batch after the chips being burnt, for as long as it runs.
class CtrlCGuard {
 public:
  CtrlCGuard() {
    g_strg_c = false;
    struct sigaction neu {};
    neu.sa_handler = &strg_c;
    sigemptyset(&neu.sa_mask);
    ::sigaction(SIGINT, nullptr, &vorher_);
    // An ignored Ctrl-C (a batch in the background) stays ignored.
    gesetzt_ = vorher_.sa_handler != SIG_IGN && ::sigaction(SIGINT, &neu, nullptr) == 0;
  }
  ~CtrlCGuard() {
    if (gesetzt_) ::sigaction(SIGINT, &vorher_, nullptr);
  }
  CtrlCGuard(const CtrlCGuard&) = delete;
  CtrlCGuard& operator=(const CtrlCGuard&) = delete;

 private:
  struct sigaction vorher_ {};
  bool gesetzt_ = false;
};

// The word of the chip's line for its outcome.
std::string_view zeilenwort(ChipOutcome outcome) {
  switch (outcome) {
    case ChipOutcome::Good:
      return meldung::kSerieGut;
    case ChipOutcome::VerifyFailed:
      return meldung::kSeriePruefFehler;
    case ChipOutcome::AdapterFault:
      return meldung::kSerieAdapter;
    case ChipOutcome::Stopped:
      return meldung::kSerieAbgebrochen;
    case ChipOutcome::NoChip:
      break;
  }
  return meldung::kSerieKeinChip;
}

// Lines on standard error, each naming its adapter.
void melden(const Umgebung& env, const std::string& port, const std::string& text) {
  std::istringstream zeilen(text);
  for (std::string zeile; std::getline(zeilen, zeile);)
    env.err << "zub burn: " << port << ": " << zeile << '\n';
  env.err.flush();
}

// The socket of one adapter: o.port is its --port; each chip has the same checks and the same
// burn as zub burn.
class Sockel final : public BatchSocket {
 public:
  Sockel(const Optionen& o, const Umgebung& env, Sitzung& s) : o_(o), env_(env), s_(s) {}
  std::string name() const override { return o_.port ? o_.port->text : ""; }
  std::string chip_type() const override { return s_.modul.IC_Typ; }
  SocketState look(std::string& reason) override {
    return look_into_socket(*s_.hw, chip_von(o_, s_), reason);
  }
  ChipBurn burn(std::span<const uint8_t> bild, std::span<const Bereich> bereiche) override {
    std::ostringstream ausgaben;
    Umgebung chip_env{env_.programm_verzeichnis, ausgaben, ausgaben, false, env_.zugang};
    Brennergebnis e;
    if (typ_klaeren(o_, chip_env, s_) != kOk)
      e.r.kind = OperationResult::Kind::Stopped;
    else
      e = brennen(o_, chip_env, s_, Command::Burn, bild, bereiche);
    // Nothing written for a reason of the program's own (the backup could not be kept).
    if (e.code != kOk && e.r.ok()) e.r.kind = OperationResult::Kind::Stopped;
    return {.result = e.r, .pages = e.seiten, .crc = e.crc, .messages = ausgaben.str()};
  }

 private:
  const Optionen& o_;
  const Umgebung& env_;
  Sitzung& s_;
};

// What the batch tells, as zub burn --batch prints it.
BatchEvents ereignisse(const Umgebung& env) {
  BatchEvents e;
  // An operator at a terminal sees what the batch waits for.
  if (env.err_terminal)
    e.waiting = [&env](const std::string& port, bool auf_chip) {
      melden(env, port,
             std::string(auf_chip ? meldung::kSerieWarteAufChip : meldung::kSerieHerausnehmen));
    };
  e.chip_done = [&env](const BatchChip& c) {
    std::ostream& out = env.out;
    out << meldung::kSerieChip << ' ' << c.number << "  " << c.socket;
    if (c.serial) out << "  " << meldung::kSerieNummer << ' ' << *c.serial;
    out << "  " << zeilenwort(c.outcome) << "  " << dezimal_komma(c.seconds, 2) + " s" << '\n';
    if (env.out_terminal) out << '\a';
    out.flush();
    // A good chip's line says all; the backup's name and the pages written stay unsaid.
    if (!c.good() && !c.messages.empty()) melden(env, c.socket, c.messages);
  };
  // An adapter that fails ends its own loop; the others go on.
  e.adapter_failed = [&env](const std::string& port, const std::optional<std::string>& grund) {
    if (grund)
      melden(env, port, *grund + "\n" + std::string(meldung::kSerieAdapterEndet));
    else
      env.err << "zub burn: " << port << ": " << meldung::kSerieAdapterEndet << '\n';
  };
  e.counter_failed = [&env](const std::string& port, const Serienzaehler::Nummer& n) {
    melden(env, port,
           n.stand == Serienzaehler::Stand::Voll
               ? std::string(meldung::kSeriennummer) + " " + std::to_string(n.wert) + " " +
                     std::string(meldung::kSeriePasstNicht) + ": " +
                     std::string(meldung::kSerieEndet)
               : n.fehler + ": " + std::string(meldung::kSerieEndet));
  };
  e.log_failed = [&env](const std::string& fehler) {
    env.err << "zub burn: " << fehler << ": " << meldung::kSerieEndet << '\n';
  };
  return e;
}

}  // namespace

int burn_batch(const Optionen& o, const Umgebung& env) {
  std::vector<Optionen> adapter;
  // No --port and no Brenner in ZUB.ini: the parallel port at Port_Adresse, as a single adapter.
  std::vector<std::optional<PortSpec>> ports(o.ports.begin(), o.ports.end());
  if (ports.empty()) ports.emplace_back();
  for (const std::optional<PortSpec>& port : ports) {
    Optionen e = o;
    e.port = port;
    e.ports.clear();
    if (const std::optional<int> code = pc_bus_schuetzen(e, env)) return *code;
    adapter.push_back(std::move(e));
  }
  int code = kOk;
  const std::optional<Abbild> abbild = einlesen(o, env, code);
  if (!abbild) return code;

  BatchJob job{.image = abbild->daten, .ranges = bereiche(o, *abbild), .count = o.count};
  std::unique_ptr<Serienzaehler> zaehler;
  if (o.serial) {
    const IcTyp& typ = ic_typ_plan(o.modul.IC_Typ);
    if (!serial_field_fits(*o.serial, static_cast<std::size_t>(typ.bytes))) {
      env.err << "zub burn: --serial " << o.serial->adresse << ':' << o.serial->laenge << ' '
              << meldung::kSerieAusserhalb << " (" << typ.name << ", " << typ.bytes << ' '
              << hilfe::kBytes << ")\n";
      return kUsage;
    }
    take_serial_field(job, *o.serial, o.patch);
    const std::string name =
        o.serial_name.value_or(std::filesystem::path(o.dateien.front()).filename().string());
    zaehler = std::make_unique<Serienzaehler>(Serienzaehler::standard_datei(name), o.serial_start,
                                              o.serial_step);
    job.counter = zaehler.get();
  }
  std::unique_ptr<Protokoll> protokoll;
  if (o.log) {
    std::string fehler;
    protokoll = Protokoll::oeffnen(*o.log, fehler);
    if (!protokoll) {
      env.err << "zub burn: " << fehler << '\n';
      return kQuelltextFehler;
    }
    job.log = protokoll.get();
  }

  SteadyClock monoton;
  Clock& uhr = env.zugang && env.zugang->uhr ? *env.zugang->uhr : monoton;
  std::vector<std::unique_ptr<Sitzung>> sitzungen;
  for (const Optionen& e : adapter) {
    sitzungen.push_back(oeffnen(e, env, uhr, code));
    if (!sitzungen.back()) return code;
  }
  std::vector<std::unique_ptr<Sockel>> sockel;
  std::vector<BatchSocket*> zeiger;
  for (std::size_t i = 0; i < sitzungen.size(); ++i) {
    sockel.push_back(std::make_unique<Sockel>(adapter[i], env, *sitzungen[i]));
    zeiger.push_back(sockel.back().get());
  }

  BatchCounts stand;
  {
    CtrlCGuard wache;
    stand = run_batch(job, zeiger, ereignisse(env), [] { return g_strg_c.load(); });
  }
  code = stand.ended_by_error                    ? kQuelltextFehler
         : stand.bad > 0 || stand.adapter_failed ? kNichtGehalten
                                                 : kOk;
  for (std::size_t i = 0; i < sitzungen.size(); ++i) {
    if (const std::string notiz = sitzungen[i]->hw->bus().notiz_abholen(); !notiz.empty())
      env.err << "zub burn: " << notiz << '\n';
    if (const std::string grund = sitzungen[i]->hw->spur_abschliessen(); !grund.empty()) {
      env.err << "zub burn: " << *o.trace << ": " << grund << '\n';
      if (code == kOk) code = kQuelltextFehler;
    }
  }
  const long chips = stand.good + stand.bad;
  env.out << meldung::kSerieEnde << ' ' << chips << ' '
          << (chips == 1 ? meldung::kSerieChip : meldung::kSerieChips) << ", " << stand.good << ' '
          << meldung::kSerieGut << ", " << stand.bad << ' ' << meldung::kSerieFehlerhaft << '\n';
  env.out.flush();
  return code;
}

}  // namespace zub::cli
