// zub read and zub burn: the Read and Burn commands without a window. The two error windows
// become two flags and a message on standard error; the bus runs on the real clock, also with
// the simulated chip, so it takes the time a real chip takes.
#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "cli/commands.h"
#include "operations/operations.h"
#include "programmer/clock.h"
#include "programmer/port_open.h"
#include "programmer/programmer.h"
#include "programmer/verzeichnis.h"
#include "source/ic_typen.h"
#include "source/listing.h"
#include "source/meldungen.h"
#include "source/quelltext.h"

namespace zub::cli {

namespace {

// The error windows' contract without windows: showing one puts the lines at rest, as the
// window's activation does; nothing ever closes it within one run.
class Fehlermerker final : public ErrorWindows {
 public:
  void show_fehler_fenster() override {
    fehler_fenster_ = true;
    in_ruhe();
  }
  bool fehler_fenster_visible() const override { return fehler_fenster_; }
  void show_ic_fehler() override {
    ic_fehler_ = true;
    in_ruhe();
  }
  bool ic_fehler_visible() const override { return ic_fehler_; }

  Programmer* programmer = nullptr;

 private:
  void in_ruhe() {
    if (programmer) programmer->Leitungen_In_Ruhe();
  }
  bool fehler_fenster_ = false;
  bool ic_fehler_ = false;
};

// No event loop to yield to and no bar to draw: standard output carries the listing only.
class StillerHost final : public OperationHost {
 public:
  void progress(double) override {}
  bool yield() override { return true; }
};

// Everything a hardware command needs, on the real clock.
struct Geraet {
  SteadyClock uhr;
  ZUB_Modul modul;
  std::unique_ptr<Port> port;
  Fehlermerker fehler;
  std::unique_ptr<Programmer> programmer;
};

// Opens the port of --port; false (after the message) for a malformed choice.
bool oeffnen(const Optionen& o, const Umgebung& env, Geraet& g) {
  g.modul = o.modul;
  std::string grund;
  g.port = port_oeffnen(o.port, g.modul, g.uhr, env.programm_verzeichnis, grund);
  if (!g.port) {
    env.err << "zub: " << grund << "\n";
    return false;
  }
  g.programmer = std::make_unique<Programmer>(g.modul, *g.port, g.uhr, g.fehler);
  g.fehler.programmer = g.programmer.get();
  return true;
}

// The chip did not answer if IC_Fehler came up at any byte, also at the very last one, after
// which the walk itself reports no failure.
int melden(Ergebnis e, const Geraet& g, const Umgebung& env) {
  if (e == Ergebnis::KeinProgrammer) {
    env.err << meldung::kBrennerNichtGefunden << "\n";
    const std::string hinweis = g.port->hinweis();
    if (!hinweis.empty()) env.err << hinweis << "\n";
    return kHardwareFehler;
  }
  if (e == Ergebnis::IcFehler || g.fehler.ic_fehler_visible()) {
    env.err << meldung::kIcAntwortetNicht << "\n";
    return kHardwareFehler;
  }
  return kOk;
}

}  // namespace

int read(const Optionen& o, const Umgebung& env) {
  Geraet g;
  if (!oeffnen(o, env, g)) return kUsage;
  StillerHost host;
  Lese_Daten daten{};
  const int code = melden(Chip_Lesen(*g.programmer, g.modul, g.fehler, host, daten), g, env);
  if (code != kOk) return code;

  const IcTyp& typ = ic_typ_plan(g.modul.IC_Typ);
  const std::string listing =
      Listing_Schreiben(std::span<const uint8_t>(daten.data(), static_cast<size_t>(typ.bytes)),
                        g.modul.IC_Typ, g.modul.Datenformat);
  if (!o.output) {
    env.out << listing;
    env.out.flush();
    return kOk;
  }
  std::string grund;
  if (!datei_atomar_schreiben(*o.output, listing, &grund)) {
    env.err << "zub: " << *o.output << ": " << grund << "\n";
    return kQuelltextFehler;
  }
  return kOk;
}

int burn(const Optionen& o, const Umgebung& env) {
  if (o.dateien.size() != 1) {
    env.err << "zub burn: genau eine Quelltextdatei angeben\n";
    return kUsage;
  }
  std::string text;
  if (!datei_lesen(o.dateien.front(), text)) {
    env.err << "zub: " << o.dateien.front() << ": Datei nicht lesbar\n";
    return kQuelltextFehler;
  }
  if (text.empty()) {
    env.err << meldung::kKeineDatenBrennen << "\n";
    return kQuelltextFehler;
  }
  // The whole text is converted before the adapter is touched: a source error writes nothing.
  const QuelltextErgebnis q = Quelltext_Lesen(text, o.modul.IC_Typ);
  if (q.fehler) {
    env.err << "Zeile " << q.fehler->zeile << ": " << q.fehler->meldung << "\n";
    return kQuelltextFehler;
  }

  Geraet g;
  if (!oeffnen(o, env, g)) return kUsage;
  StillerHost host;
  return melden(Chip_Brennen(*g.programmer, g.modul, g.fehler, host, q.daten), g, env);
}

}  // namespace zub::cli
