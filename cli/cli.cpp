// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string_view>

#include "chips/ic_typen.h"
#include "cli/commands.h"
#include "cli/dateien.h"
#include "cli/hilfe.h"
#include "common/einstellungen.h"
#include "common/ganzzahl.h"
#include "common/seriennummer.h"
#include "drivers/driver.h"
#include "source/formate.h"

namespace zub::cli {

namespace {

bool gleich_ohne_fall(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The chip type as IC_Typ spells it; the command line takes it in any case, blanks around it
// dropped.
std::optional<std::string> typ_normieren(std::string_view text) {
  if (const IcTyp* t = find_chip_type(text)) return std::string(t->name);
  return std::nullopt;
}

std::optional<std::string> format_normieren(std::string_view text) {
  if (const Formatname* f = format_suchen(text)) return std::string(f->name);
  return std::nullopt;
}

// A whole number in decimal or, after 0x, hexadecimal; nothing else.
std::optional<long> zahl(const std::string& text) {
  return ganzzahl_lesen(text, 0, std::numeric_limits<long>::max(), true);
}

int aufruf_fehler(const Umgebung& env, std::string_view befehl, const std::string& grund) {
  env.err << "zub";
  if (!befehl.empty()) env.err << ' ' << befehl;
  env.err << ": " << grund << '\n';
  hilfe::hinweis_schreiben(env.err, befehl);
  return kUsage;
}

// zub --help, --version, help [COMMAND], and COMMAND ... --help before a "--"; nullopt for
// everything else.
std::optional<int> hilfe_zeigen(const std::vector<std::string>& args, const Umgebung& env) {
  const std::string& erstes = args[1];
  if (erstes == "--help" || erstes == "-h" || (erstes == "help" && args.size() == 2)) {
    hilfe::aufruf_schreiben(env.out);
    return kOk;
  }
  if (erstes == "--version") {
    hilfe::version_schreiben(env.out);
    return kOk;
  }
  const bool frage = erstes == "help";
  if (!frage && !hilfe::befehl_suchen(erstes)) return std::nullopt;
  const auto ende = std::find(args.begin() + 2, args.end(), "--");
  if (!frage && std::none_of(args.begin() + 2, ende,
                             [](const std::string& a) { return a == "--help" || a == "-h"; }))
    return std::nullopt;
  if (frage && args.size() > 3) return aufruf_fehler(env, "help", std::string(hilfe::kEinBefehl));
  const hilfe::BefehlText* b = hilfe::befehl_suchen(frage ? args[2] : erstes);
  if (!b) return aufruf_fehler(env, "help", hilfe::grund(hilfe::kUnbekannterBefehl, args[2]));
  hilfe::befehl_schreiben(*b, env.out);
  return kOk;
}

// What only a batch takes, and what only a serial number takes; the reason of a usage error.
std::optional<std::string> serie_pruefen(const std::vector<const hilfe::OptionText*>& gesehen,
                                         const Optionen& o) {
  if (o.ports.size() > 1 && !o.batch) return std::string(hilfe::kPortMehrfach);
  const auto gegeben = [&](std::string_view name) {
    return std::find(gesehen.begin(), gesehen.end(), hilfe::option_suchen(name)) != gesehen.end();
  };
  for (const std::string_view name :
       {"--count", "--serial", "--serial-start", "--serial-step", "--serial-name", "--log"})
    if (!o.batch && gegeben(name)) return hilfe::grund(hilfe::kNurMitBatch, name);
  for (const std::string_view name : {"--serial-start", "--serial-step", "--serial-name"})
    if (!o.serial && gegeben(name)) return hilfe::grund(hilfe::kNurMitSerial, name);
  if (o.batch && o.typ_auto) return std::string(hilfe::kBatchOhneAuto);
  return std::nullopt;
}

// The options and files after the command, each option by its row; the reason of a usage error.
std::optional<std::string> optionen_lesen(const hilfe::BefehlText& befehl,
                                          const std::vector<std::string>& args, Optionen& o) {
  const std::vector<const hilfe::OptionText*> erlaubt = hilfe::optionen_von(befehl);
  std::vector<const hilfe::OptionText*> gesehen;
  bool nur_dateien = false;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (nur_dateien || a == "-" || !a.starts_with("-")) {
      o.dateien.push_back(a);
      continue;
    }
    if (a == "--") {
      nur_dateien = true;
      continue;
    }
    // "--name VALUE" or "--name=VALUE".
    std::string_view name = a;
    std::optional<std::string> wert;
    if (const size_t gleich = a.find('='); gleich != std::string::npos && a.starts_with("--")) {
      name = std::string_view(a).substr(0, gleich);
      wert = a.substr(gleich + 1);
    }
    const hilfe::OptionText* option = hilfe::option_suchen(name);
    if (!option || !option->setzen ||
        std::find(erlaubt.begin(), erlaubt.end(), option) == erlaubt.end())
      return hilfe::grund(hilfe::kUnbekannteOption, name);
    if (!option->mehrfach && std::find(gesehen.begin(), gesehen.end(), option) != gesehen.end())
      return hilfe::grund(hilfe::kOptionDoppelt, name);
    gesehen.push_back(option);
    if (option->wert.empty()) {
      if (wert) return hilfe::grund(hilfe::kOhneWert, name);
      wert.emplace();
    } else if (!wert) {
      if (i + 1 >= args.size()) return hilfe::grund(hilfe::kWertFehlt, name);
      wert = args[++i];
    }
    if (std::optional<std::string> fehler = option->setzen(o, *wert)) return fehler;
  }
  if (o.dateien.size() != hilfe::dateien_von(befehl))
    return std::string(hilfe::dateien_von(befehl) == 0 ? hilfe::kKeineDatei : hilfe::kEineDatei);
  if (hilfe::pflicht_option(befehl) &&
      std::find(gesehen.begin(), gesehen.end(), hilfe::pflicht_option(befehl)) == gesehen.end())
    return std::string(hilfe::kAusgabeFehlt);
  // convert and list have no chip to ask.
  if (o.typ_auto && o.befehl != "read" && o.befehl != "verify" && o.befehl != "burn" &&
      o.befehl != "erase")
    return std::string(hilfe::kAutoOhneChip);
  // The window's byte walk addresses the chip by its block bits alone.
  if (o.chip_select != 0 && (o.byte_reads || o.byte_writes))
    return std::string(hilfe::kChipSelectOhneWalk);
  return serie_pruefen(gesehen, o);
}

}  // namespace

namespace hilfe::setzen {

std::optional<std::string> port(Optionen& o, const std::string& wert) {
  // Split here, once: everything after holds the parsed value.
  o.ports.push_back(PortSpec::parse(wert));
  if (!o.port) o.port = o.ports.back();
  return std::nullopt;
}

std::optional<std::string> type(Optionen& o, const std::string& wert) {
  if (gleich_ohne_fall(wert, kTypAuto)) {
    o.typ_auto = true;
    return std::nullopt;
  }
  o.typ = typ_normieren(wert);
  if (!o.typ) return grund(kUnbekannterTyp, wert);
  return std::nullopt;
}

std::optional<std::string> format(Optionen& o, const std::string& wert) {
  // A command that writes no listing takes --format as the kind of its file.
  if (o.befehl == "burn" || o.befehl == "verify" || o.befehl == "convert") {
    const std::optional<Eingabeart> art = find_input_kind(wert);
    if (!art) return grund(kUnbekanntesFormat, wert);
    o.eingabe = *art;
    return std::nullopt;
  }
  o.format = format_normieren(wert);
  if (!o.format) return grund(kUnbekanntesFormat, wert);
  return std::nullopt;
}

std::optional<std::string> output(Optionen& o, const std::string& wert) {
  if (wert.empty()) return std::string(kLeereAusgabe);
  o.output = wert;
  return std::nullopt;
}

std::optional<std::string> trace(Optionen& o, const std::string& wert) {
  o.trace = wert;
  return std::nullopt;
}

std::optional<std::string> byte_reads(Optionen& o, const std::string&) {
  o.byte_reads = true;
  return std::nullopt;
}

std::optional<std::string> byte_writes(Optionen& o, const std::string&) {
  o.byte_writes = true;
  return std::nullopt;
}

std::optional<std::string> no_verify(Optionen& o, const std::string&) {
  o.no_verify = true;
  return std::nullopt;
}

std::optional<std::string> patch(Optionen& o, const std::string&) {
  o.patch = true;
  return std::nullopt;
}

std::optional<std::string> strict(Optionen& o, const std::string&) {
  o.strict = true;
  return std::nullopt;
}

std::optional<std::string> force(Optionen& o, const std::string&) {
  o.force = true;
  return std::nullopt;
}

std::optional<std::string> page_size(Optionen& o, const std::string& wert) {
  const std::optional<long> n = zahl(wert);
  if (!n || *n < 1 || *n > 256 || (*n & (*n - 1)) != 0) return grund(kSeitengroesseWert, wert);
  o.page_size = static_cast<int>(*n);
  return std::nullopt;
}

std::optional<std::string> fill(Optionen& o, const std::string& wert) {
  const std::optional<long> n = zahl(wert);
  if (!n || *n < 0 || *n > 255) return grund(kFuellWert, wert);
  o.fill = static_cast<uint8_t>(*n);
  return std::nullopt;
}

std::optional<std::string> eeprom(Optionen& o, const std::string&) {
  o.eeprom = true;
  return std::nullopt;
}

std::optional<std::string> write_test(Optionen& o, const std::string&) {
  o.write_test = true;
  return std::nullopt;
}

std::optional<std::string> speed(Optionen& o, const std::string& wert) {
  // Which clocks a bus takes is the adapter's to say, once it is known.
  const std::optional<long> n = zahl(wert);
  if (!n || *n < 1 || *n > 5000) return grund(kSpeedWert, wert);
  o.speed = static_cast<int>(*n);
  return std::nullopt;
}

std::optional<std::string> chip_select(Optionen& o, const std::string& wert) {
  const std::optional<long> n = zahl(wert);
  if (!n || *n < 0 || *n > 7) return grund(kChipSelectWert, wert);
  o.chip_select = static_cast<uint8_t>(*n);
  o.chip_select_gegeben = true;
  return std::nullopt;
}

std::optional<std::string> no_backup(Optionen& o, const std::string&) {
  o.no_backup = true;
  return std::nullopt;
}

std::optional<std::string> all_pages(Optionen& o, const std::string&) {
  o.all_pages = true;
  return std::nullopt;
}

std::optional<std::string> prune(Optionen& o, const std::string& wert) {
  const std::optional<long> n = zahl(wert);
  if (!n || *n < 0) return grund(kPruneWert, wert);
  o.prune = static_cast<std::size_t>(*n);
  return std::nullopt;
}

std::optional<std::string> batch(Optionen& o, const std::string&) {
  o.batch = true;
  return std::nullopt;
}

std::optional<std::string> count(Optionen& o, const std::string& wert) {
  const std::optional<long> n = zahl(wert);
  if (!n || *n < 1) return grund(kAnzahlWert, wert);
  o.count = *n;
  return std::nullopt;
}

std::optional<std::string> serial(Optionen& o, const std::string& wert) {
  o.serial = serienfeld_lesen(wert);
  if (!o.serial) return grund(kSerialWert, wert);
  return std::nullopt;
}

std::optional<std::string> serial_start(Optionen& o, const std::string& wert) {
  const std::optional<long> n = zahl(wert);
  if (!n) return grund(kSerialStartWert, wert);
  o.serial_start = static_cast<uint64_t>(*n);
  return std::nullopt;
}

std::optional<std::string> serial_step(Optionen& o, const std::string& wert) {
  const std::optional<long> n = zahl(wert);
  if (!n || *n < 1) return grund(kSerialStepWert, wert);
  o.serial_step = static_cast<uint64_t>(*n);
  return std::nullopt;
}

std::optional<std::string> serial_name(Optionen& o, const std::string& wert) {
  if (!Serienzaehler::gueltiger_name(wert)) return grund(kSerialNameWert, wert);
  o.serial_name = wert;
  return std::nullopt;
}

std::optional<std::string> log(Optionen& o, const std::string& wert) {
  if (wert.empty()) return std::string(kLeeresProtokoll);
  o.log = wert;
  return std::nullopt;
}

}  // namespace hilfe::setzen

std::optional<int> run(const std::vector<std::string>& args, const Umgebung& env) {
  // No subcommand: the window, which takes its own options.
  if (args.size() < 2) return std::nullopt;
  if (const std::optional<int> code = hilfe_zeigen(args, env)) return code;
  const std::string& erstes = args[1];
  if (erstes.starts_with("-")) return std::nullopt;
  const hilfe::BefehlText* befehl = hilfe::befehl_suchen(erstes);
  if (!befehl || !befehl->ausfuehren)
    return aufruf_fehler(env, "", hilfe::grund(hilfe::kUnbekannterBefehl, erstes));

  Optionen o;
  o.befehl = erstes;
  if (const std::optional<std::string> grund = optionen_lesen(*befehl, args, o))
    return aufruf_fehler(env, befehl->name, *grund);

  // ZUB.ini gives the defaults; a missing or unreadable file gives the program's defaults. The
  // command line never writes it.
  Einstellungen_Laden(o.modul, env.programm_verzeichnis);
  if (o.typ) o.modul.IC_Typ = *o.typ;
  // A type the table does not know would be read and burnt as a 24C01: a command that works on
  // a chip's bytes takes it only from --type then.
  const auto optionen = hilfe::optionen_von(*befehl);
  if (!o.typ && !o.typ_auto && !ic_typ_suchen(o.modul.IC_Typ) &&
      std::find(optionen.begin(), optionen.end(), hilfe::option_suchen("--type")) != optionen.end())
    return aufruf_fehler(env, befehl->name,
                         hilfe::grund(hilfe::kIcTypUnbekannt, o.modul.IC_Typ) + " " +
                             std::string(hilfe::kIcTypMitType));
  if (o.format) o.modul.Datenformat = *o.format;
  // On 24C01 to 24C16 the pins A2 A1 A0 are no address bits (the block bits take their place).
  if (o.chip_select_gegeben && ic_typ_plan(o.modul.IC_Typ).word_bytes == 1)
    return aufruf_fehler(env, befehl->name,
                         std::string(hilfe::kChipSelectKleinerTyp) + " " + o.modul.IC_Typ);
  // Without --port a command on hardware takes the Brenner of ZUB.ini, as the window does; a line
  // naming the parallel port or a kind no adapter has, and no line, mean the parallel port at
  // the settings' address. From here on it is as if --port had named it: the PC's own buses are
  // refused the same way, and its chip image is checked against the other files.
  if (o.ports.empty() && std::find(optionen.begin(), optionen.end(),
                                   hilfe::option_suchen("--port")) != optionen.end()) {
    o.port = brenner_port(o.modul.Brenner);
    if (o.port) o.ports.push_back(*o.port);
  }
  if (const std::optional<int> code = dieselbe_datei_pruefen(o, env)) return *code;
  return befehl->ausfuehren(o, env);
}

}  // namespace zub::cli
