// SPDX-License-Identifier: GPL-3.0-or-later
// zub burn --batch: chip after chip, each burnt and verified by the path of zub burn, with its
// serial number and a row in the log; one loop per adapter, all at the same time, sharing the
// counter, the log and the count. Ctrl-C ends every loop after the chip it is burning.
#include "cli/serie.h"

#include <signal.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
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

// The outcome of one chip, as the log and the line name it.
struct Ergebnis {
  std::string_view log;
  std::string_view zeile;
};

Ergebnis ergebnis_von(const OperationResult& r) {
  using Kind = OperationResult::Kind;
  switch (r.kind) {
    case Kind::Done:
      return {"ok", meldung::kSerieGut};
    case Kind::Differs:
      return {"verify", meldung::kSeriePruefFehler};
    case Kind::NoAdapter:
    case Kind::AdapterFault:
      return {"adapter", meldung::kSerieAdapter};
    case Kind::Stopped:
      return {"stopped", meldung::kSerieAbgebrochen};
    case Kind::NoAckDevice:
    case Kind::NoAckWord:
    case Kind::NoAckData:
    case Kind::TimedOut:
    case Kind::NoAnswer:
      break;
  }
  return {"no chip", meldung::kSerieKeinChip};
}

// What the loops of every adapter share.
struct Serie {
  const Optionen& o;
  const Umgebung& env;
  std::vector<uint8_t> bild;
  Sockeltakt takt;
  std::vector<Bereich> bereiche = {};
  std::unique_ptr<Serienzaehler> zaehler = {};
  std::unique_ptr<Protokoll> protokoll = {};

  std::mutex mutex = {};
  long begonnen = 0;
  long gut = 0;
  long fehlerhaft = 0;
  bool ende = false;  // the count is reached, or the numbers, the counter or the log failed
  int code = kOk;

  // Under the mutex: every chip --count asks for is begun; and no chip is to be begun (Ctrl-C,
  // the count, or the batch ended).
  bool gezaehlt() const { return o.count && begonnen >= *o.count; }
  bool zu_ende() const { return g_strg_c || ende || gezaehlt(); }
  bool vorbei() {
    std::lock_guard<std::mutex> halten(mutex);
    return zu_ende();
  }
  // An adapter that fails ends its own loop; the others go on.
  void adapter_faellt_aus(const std::string& port, const std::string& grund) {
    std::lock_guard<std::mutex> halten(mutex);
    melden(port, grund + "\n" + std::string(meldung::kSerieAdapterEndet));
    if (code == kOk) code = kNichtGehalten;
  }
  // Lines on standard error, each naming its adapter.
  void melden(const std::string& port, const std::string& text) {
    std::istringstream zeilen(text);
    for (std::string zeile; std::getline(zeilen, zeile);)
      env.err << "zub burn: " << port << ": " << zeile << '\n';
    env.err.flush();
  }
};

enum class Sockel { Besetzt, Leer, Adapterfehler };

// One look into the socket: does a chip answer its device address?
Sockel schauen(const Optionen& o, Sitzung& s, std::string& grund) {
  if (BusResult probe = s.hw->bus().probe(); !probe.ok()) {
    grund = probe.reason.empty() ? std::string(meldung::kBrennerNichtGefunden) : probe.reason;
    return Sockel::Adapterfehler;
  }
  ChipBus chip(s.hw->bus(), chip_von(o, s));
  const BusResult r = chip.present(0);
  if (r.kind == BusResult::Kind::Failed || r.kind == BusResult::Kind::NoAdapter) {
    grund = beschreibung(r);
    return Sockel::Adapterfehler;
  }
  return r.ok() ? Sockel::Besetzt : Sockel::Leer;
}

// Waits for a chip that has answered every look for takt.ruhe (Besetzt), or for an empty
// socket (Leer); Adapterfehler when the adapter fails, nothing when the batch ends first.
std::optional<Sockel> warten(Serie& serie, Sitzung& s, const Optionen& o, Sockel auf,
                             std::string& grund) {
  // An operator at a terminal sees what the batch waits for.
  if (serie.env.err_terminal) {
    std::lock_guard<std::mutex> halten(serie.mutex);
    serie.melden(o.port ? o.port->text : "",
                 std::string(auf == Sockel::Besetzt ? meldung::kSerieWarteAufChip
                                                    : meldung::kSerieHerausnehmen));
  }
  using Uhr = std::chrono::steady_clock;
  Uhr::time_point seit{};
  bool besetzt = false;  // answered every look since seit
  while (!serie.vorbei()) {
    const Sockel jetzt = schauen(o, s, grund);
    if (jetzt == Sockel::Adapterfehler) return jetzt;
    if (jetzt == auf && auf == Sockel::Leer) return jetzt;
    if (jetzt == Sockel::Besetzt && auf == Sockel::Besetzt) {
      if (!besetzt) seit = Uhr::now();
      besetzt = true;
      if (Uhr::now() - seit >= serie.takt.ruhe) return jetzt;
    } else {
      besetzt = false;
    }
    std::this_thread::sleep_for(serie.takt.abstand);
  }
  return std::nullopt;
}

// A chip is done: its line, its messages, its row in the log, the counts. False when its loop
// ends here (its adapter failed, the count is reached, the log cannot be written).
bool abschliessen(Serie& serie, long nummer, std::optional<uint64_t> seriennummer,
                  const Ergebnis& ergebnis, const Protokollzeile& zeile, bool gut,
                  const std::string& meldungen) {
  const std::string& port = zeile.adapter;
  std::lock_guard<std::mutex> halten(serie.mutex);
  (gut ? serie.gut : serie.fehlerhaft) += 1;
  if (!gut && serie.code == kOk) serie.code = kNichtGehalten;
  std::ostream& out = serie.env.out;
  out << meldung::kSerieChip << ' ' << nummer << "  " << port;
  if (seriennummer) out << "  " << meldung::kSerieNummer << ' ' << *seriennummer;
  out << "  " << ergebnis.zeile << "  " << dezimal_komma(zeile.sekunden, 2) + " s" << '\n';
  if (serie.env.out_terminal) out << '\a';
  out.flush();
  // A good chip's line says all; the backup's name and the pages written stay unsaid.
  if (!gut && !meldungen.empty()) serie.melden(port, meldungen);
  if (serie.protokoll) {
    std::string fehler;
    if (!serie.protokoll->schreiben(zeile, fehler)) {
      serie.env.err << "zub burn: " << fehler << ": " << meldung::kSerieEndet << '\n';
      serie.ende = true;
      serie.code = kQuelltextFehler;
      return false;
    }
  }
  if (ergebnis.log == "adapter") {
    serie.env.err << "zub burn: " << port << ": " << meldung::kSerieAdapterEndet << '\n';
    return false;
  }
  return !serie.gezaehlt();
}

// The loop of one adapter: o.port is its --port.
void schleife(Serie& serie, const Optionen& o, Sitzung& s) {
  const std::string port = o.port ? o.port->text : "";
  std::string grund;
  for (;;) {
    const std::optional<Sockel> da = warten(serie, s, o, Sockel::Besetzt, grund);
    if (!da) return;
    if (*da == Sockel::Adapterfehler) return serie.adapter_faellt_aus(port, grund);
    long nummer = 0;
    {
      std::lock_guard<std::mutex> halten(serie.mutex);
      if (serie.zu_ende()) return;
      nummer = ++serie.begonnen;
    }
    std::vector<uint8_t> bild = serie.bild;
    std::optional<uint64_t> seriennummer;
    if (serie.zaehler) {
      const Serienfeld& feld = *o.serial;
      const Serienzaehler::Nummer n = serie.zaehler->nehmen(serien_hoechstwert(feld));
      if (n.stand != Serienzaehler::Stand::Genommen) {
        std::lock_guard<std::mutex> halten(serie.mutex);
        serie.melden(port, n.stand == Serienzaehler::Stand::Voll
                               ? std::string(meldung::kSeriennummer) + " " +
                                     std::to_string(n.wert) + " " +
                                     std::string(meldung::kSeriePasstNicht) + ": " +
                                     std::string(meldung::kSerieEndet)
                               : n.fehler + ": " + std::string(meldung::kSerieEndet));
        --serie.begonnen;
        serie.ende = true;
        serie.code = kQuelltextFehler;
        return;
      }
      seriennummer = n.wert;
      const std::string bytes = serien_bytes(feld, n.wert);
      std::copy(bytes.begin(), bytes.end(), bild.begin() + feld.adresse);
    }

    const auto anfang = std::chrono::steady_clock::now();
    std::ostringstream ausgaben;
    Umgebung chip_env{serie.env.programm_verzeichnis, ausgaben, ausgaben, false, serie.env.zugang};
    // The same checks and the same burn as zub burn for each chip.
    Brennergebnis e;
    if (typ_klaeren(o, chip_env, s) != kOk)
      e.r.kind = OperationResult::Kind::Stopped;
    else
      e = brennen(o, chip_env, s, Command::Burn, bild, serie.bereiche);
    // Nothing written for a reason of the program's own (the backup could not be kept).
    if (e.code != kOk && e.r.ok()) e.r.kind = OperationResult::Kind::Stopped;
    const Ergebnis ergebnis = ergebnis_von(e.r);
    Protokollzeile zeile{.zeit = std::time(nullptr),
                         .adapter = port,
                         .ic_typ = s.modul.IC_Typ,
                         .seriennummer = seriennummer,
                         .crc = e.crc,
                         .seiten = e.seiten,
                         .ergebnis = std::string(ergebnis.log)};
    if (e.r.kind == OperationResult::Kind::Differs) zeile.erste_abweichung = e.r.address;
    zeile.sekunden =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count();

    if (!abschliessen(serie, nummer, seriennummer, ergebnis, zeile, e.r.ok(), ausgaben.str()))
      return;
    // The chip is taken out before the next one is looked for.
    const std::optional<Sockel> leer = warten(serie, s, o, Sockel::Leer, grund);
    if (!leer) return;
    if (*leer == Sockel::Adapterfehler) return serie.adapter_faellt_aus(port, grund);
  }
}

// The ranges with the serial number's field among them, in order and each address once.
std::vector<Bereich> mit_feld(std::span<const Bereich> bereiche, const Serienfeld& feld,
                              std::size_t groesse) {
  std::vector<bool> belegt(groesse, false);
  for (const Bereich& b : bereiche)
    for (uint32_t a = b.anfang; a < b.ende() && a < groesse; ++a)
      belegt[a] = true;
  for (uint32_t a = feld.adresse; a < feld.adresse + feld.laenge; ++a)
    belegt[a] = true;
  return ranges_of(groesse, [&belegt](uint32_t a) { return bool(belegt[a]); });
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

  Serie serie{.o = o, .env = env, .bild = abbild->daten, .takt = kSockeltakt};
  serie.bereiche = bereiche(o, *abbild);
  if (o.serial) {
    const IcTyp& typ = ic_typ_plan(o.modul.IC_Typ);
    const uint64_t ende = uint64_t{o.serial->adresse} + o.serial->laenge;
    if (ende > static_cast<uint64_t>(typ.bytes)) {
      env.err << "zub burn: --serial " << o.serial->adresse << ':' << o.serial->laenge << ' '
              << meldung::kSerieAusserhalb << " (" << typ.name << ", " << typ.bytes << ' '
              << hilfe::kBytes << ")\n";
      return kUsage;
    }
    if (serie.bild.size() < ende) serie.bild.resize(ende, 0);
    serie.bereiche = o.patch ? mit_feld(serie.bereiche, *o.serial, serie.bild.size())
                             : all_addresses(serie.bild.size());
    const std::string name =
        o.serial_name.value_or(std::filesystem::path(o.dateien.front()).filename().string());
    serie.zaehler = std::make_unique<Serienzaehler>(Serienzaehler::standard_datei(name),
                                                    o.serial_start, o.serial_step);
  }
  if (o.log) {
    std::string fehler;
    serie.protokoll = Protokoll::oeffnen(*o.log, fehler);
    if (!serie.protokoll) {
      env.err << "zub burn: " << fehler << '\n';
      return kQuelltextFehler;
    }
  }

  SteadyClock monoton;
  Clock& uhr = env.zugang && env.zugang->uhr ? *env.zugang->uhr : monoton;
  std::vector<std::unique_ptr<Sitzung>> sitzungen;
  for (const Optionen& e : adapter) {
    sitzungen.push_back(oeffnen(e, env, uhr, code));
    if (!sitzungen.back()) return code;
  }

  {
    CtrlCGuard wache;
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < sitzungen.size(); ++i)
      threads.emplace_back([&, i] { schleife(serie, adapter[i], *sitzungen[i]); });
    schleife(serie, adapter[0], *sitzungen[0]);
    for (std::thread& t : threads)
      t.join();
  }
  for (std::size_t i = 0; i < sitzungen.size(); ++i) {
    if (const std::string notiz = sitzungen[i]->hw->bus().notiz_abholen(); !notiz.empty())
      env.err << "zub burn: " << notiz << '\n';
    if (const std::string grund = sitzungen[i]->hw->spur_abschliessen(); !grund.empty()) {
      env.err << "zub burn: " << *o.trace << ": " << grund << '\n';
      if (serie.code == kOk) serie.code = kQuelltextFehler;
    }
  }
  const long chips = serie.gut + serie.fehlerhaft;
  env.out << meldung::kSerieEnde << ' ' << chips << ' '
          << (chips == 1 ? meldung::kSerieChip : meldung::kSerieChips) << ", " << serie.gut << ' '
          << meldung::kSerieGut << ", " << serie.fehlerhaft << ' ' << meldung::kSerieFehlerhaft
          << '\n';
  env.out.flush();
  return serie.code;
}

}  // namespace zub::cli
