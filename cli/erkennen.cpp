// SPDX-License-Identifier: GPL-3.0-or-later
// zub scan and zub detect: what answers on the bus and which chip is in the socket, found without
// writing a byte; and the type check before read, verify, burn and erase (--type auto, a named
// type that the chip contradicts).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bus/bus.h"
#include "cli/commands.h"
#include "cli/hardware.h"
#include "common/meldungen.h"
#include "operations/burn_plan.h"
#include "operations/erkennung.h"
#include "operations/operations.h"
#include "operations/schreibtest.h"

namespace zub::cli {

namespace {

// The scan as i2cdetect shows it: a header of the low digits, a row per 16 addresses with the
// address of its first cell, "--" for silence, blanks for the addresses not probed (none after
// the last one probed).
void tabelle(std::ostream& out, unsigned von, unsigned bis, const std::vector<uint8_t>& antworten) {
  out << "   ";
  for (unsigned j = 0; j < 16; ++j)
    out << "  " << std::hex << j << std::dec;
  out << '\n';
  for (unsigned zeile = von & 0xF0; zeile <= bis; zeile += 16) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x:", zeile);
    out << text;
    for (unsigned a = zeile; a < zeile + 16 && a <= bis; ++a) {
      if (a < von) {
        out << "   ";
      } else if (std::find(antworten.begin(), antworten.end(), a) != antworten.end()) {
        std::snprintf(text, sizeof text, " %02x", a);
        out << text;
      } else {
        out << " --";
      }
    }
    out << '\n';
  }
}

}  // namespace

int typ_klaeren(const Optionen& o, const Umgebung& env, Sitzung& s) {
  // A read as another type than the chip is gives copies or wrong bytes, and a listing that
  // burns back wrong later: it is refused as a burn is (the burn checks within its plan).
  if (!o.typ_auto) {
    if (o.befehl != "read" || !o.typ || o.force) return kOk;
    const std::optional<Erkennung> anderer = contradicting_type(*s.hw, chip_von(o, s));
    if (!anderer) return kOk;
    return typ_widerspricht(o, env, anderer->kandidaten.front()->name, anderer->beleg);
  }
  const OperationResult da = probe_adapter(*s.hw);
  if (!da.ok()) return melden(da, env, s.hw->hinweis());
  const Erkennung e = chip_erkennen(s.hw->bus(), s.modul.device_code(), o.chip_select);
  if (!e.bus.ok()) return melden(bus_fehler(e.bus, 0), env, s.hw->hinweis());
  env.err << "zub " << o.befehl << ": " << e.beleg << "\n";
  if (!e.sicher()) return kUnsicher;
  s.modul.IC_Typ = std::string(e.kandidaten.front()->name);
  return kOk;
}

int scan(const Optionen& o, const Umgebung& env) {
  return mit_port(o, env, [&](Sitzung& s) {
    if (const OperationResult r = probe_adapter(*s.hw); !r.ok())
      return melden(r, env, s.hw->hinweis());
    const uint8_t von = o.eeprom ? 0x50 : 0x08;
    const uint8_t bis = o.eeprom ? 0x57 : 0x77;
    BusResult fehler;
    const std::vector<uint8_t> antworten = bus_abtasten(s.hw->bus(), von, bis, fehler);
    if (!fehler.ok()) return melden(bus_fehler(fehler, 0), env, s.hw->hinweis());
    tabelle(env.out, von, bis, antworten);
    env.out << '\n';
    for (const std::string& zeile : abtastung_deuten(antworten))
      env.out << zeile << '\n';
    return kOk;
  });
}

namespace {

// detect --write-test: after the read-only look, what only writing can tell; the chip's content
// kept first, every byte changed put back and the chip compared with what it held.
int mit_schreibtest(const Optionen& o, const Umgebung& env, Sitzung& s, const Erkennung& e) {
  // The backups kept, by the type they were read as: a chip of unknown width is read both ways.
  std::vector<std::pair<const IcTyp*, std::filesystem::path>> sicherungen;
  const Schreibtest t =
      schreibtest(s.hw->bus(), s.hw->clock(), e, s.modul.device_code(), o.chip_select,
                  [&](std::span<const uint8_t> inhalt, const IcTyp& gelesen_als) {
                    const std::optional<std::filesystem::path> p =
                        sicherung_behalten(o, env, inhalt, std::string(gelesen_als.name));
                    if (p) sicherungen.emplace_back(&gelesen_als, *p);
                    return p.has_value();
                  });
  env.err << e.beleg << '\n';
  if (t.abgebrochen) return kQuelltextFehler;
  if (!t.lesen.ok()) {
    const int code = melden(t.lesen, env, s.hw->hinweis());
    env.err << meldung::kKeineVollstaendigeSicherung << '\n';
    return code;
  }
  // Where the old content is: the backup read through the width the test found, every one kept
  // where the test ended before it found the width.
  auto sicherung_nennen = [&] {
    for (const auto& [typ, pfad] : sicherungen)
      if (!t.gesichert_als || typ == t.gesichert_als)
        env.err << meldung::kSicherungBleibt << pfad.string() << '\n';
  };
  if (!t.bus.ok()) {
    const int code = melden(bus_fehler(t.bus, 0), env, s.hw->hinweis());
    sicherung_nennen();
    return code;
  }
  env.err << t.beleg << '\n';
  if (t.schreibgeschuetzt) return kUnsicher;
  if (!t.nicht_zurueck.empty()) {
    env.err << meldung::kNichtZurueck;
    for (std::size_t i = 0; i < t.nicht_zurueck.size() && i < 8; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "%s%04Xh", i ? ", " : " ", t.nicht_zurueck[i]);
      env.err << text;
    }
    if (t.nicht_zurueck.size() > 8) env.err << " …";
    env.err << " (" << t.nicht_zurueck.size() << ")\n";
    sicherung_nennen();
    return kNichtGehalten;
  }
  env.out << t.typ->name << '\n';
  return kOk;
}

}  // namespace

int detect(const Optionen& o, const Umgebung& env) {
  if (o.write_test)
    if (const std::optional<int> code = pc_bus_schuetzen(o, env)) return *code;
  return mit_port(o, env, [&](Sitzung& s) {
    if (const OperationResult r = probe_adapter(*s.hw); !r.ok())
      return melden(r, env, s.hw->hinweis());
    const Erkennung e = chip_erkennen(s.hw->bus(), s.modul.device_code(), o.chip_select);
    if (!e.bus.ok()) return melden(bus_fehler(e.bus, 0), env, s.hw->hinweis());
    if (o.write_test) return mit_schreibtest(o, env, s, e);
    // The type alone on standard output, for scripts; the evidence beside it for the user.
    if (e.sicher()) env.out << e.kandidaten.front()->name << '\n';
    env.err << e.beleg << '\n';
    return e.sicher() ? kOk : kUnsicher;
  });
}

}  // namespace zub::cli
