// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string_view>

#include "chips/ic_typen.h"
#include "cli/commands.h"
#include "cli/dateien.h"
#include "cli/hilfe.h"
#include "common/einstellungen.h"
#include "source/formate.h"

namespace zub::cli {

namespace {

enum Option : unsigned {
  kPort = 1,
  kType = 2,
  kFormat = 4,
  kOutput = 8,
  kTrace = 16,
  kPageSize = 32,
  kFill = 64,
  kByteWrites = 128,
  kByteReads = 256,
  kNoVerify = 512,
  kPatch = 1024,
  kChipSelect = 2048,
};

struct Befehl {
  std::string_view name;
  unsigned optionen;  // the options the command takes
  size_t dateien;     // exactly this many positional arguments
  bool output_noetig;
  int (*ausfuehren)(const Optionen&, const Umgebung&);
};

constexpr std::array<Befehl, 7> kBefehle{{
    {"read", kPort | kType | kFormat | kOutput | kTrace | kByteReads | kChipSelect, 0, false,
     &read},
    {"burn", kPort | kType | kTrace | kByteWrites | kNoVerify | kPageSize | kPatch | kChipSelect, 1,
     false, &burn},
    {"verify", kPort | kType | kTrace | kChipSelect, 1, false, &verify},
    {"erase", kPort | kType | kTrace | kFill | kChipSelect, 0, false, &erase},
    {"convert", kType | kOutput, 1, true, &convert},
    {"list", kType | kFormat | kOutput, 1, false, &list},
    {"ports", 0, 0, false, &ports},
}};

struct OptionName {
  std::string_view name;
  Option option;
  bool wert = true;  // takes a value
};
constexpr std::array<OptionName, 13> kOptionNamen{{
    {"--port", kPort},
    {"--type", kType},
    {"--format", kFormat},
    {"-o", kOutput},
    {"--output", kOutput},
    {"--trace", kTrace},
    {"--page-size", kPageSize},
    {"--fill", kFill},
    {"--byte-writes", kByteWrites, false},
    {"--byte-reads", kByteReads, false},
    {"--no-verify", kNoVerify, false},
    {"--patch", kPatch, false},
    {"--chip-select", kChipSelect},
}};

bool gleich_ohne_fall(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The chip type as IC_Typ spells it; the command line takes it in any case.
std::optional<std::string> typ_normieren(std::string_view text) {
  for (const IcTyp& t : kIcTypen)
    if (gleich_ohne_fall(text, t.name)) return std::string(t.name);
  return std::nullopt;
}

std::optional<std::string> format_normieren(std::string_view text) {
  if (const Formatname* f = format_suchen(text)) return std::string(f->name);
  return std::nullopt;
}

// A whole number in decimal or, after 0x, hexadecimal; nothing else.
std::optional<long> zahl(const std::string& text) {
  const bool hex = text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"));
  const char* anfang = text.c_str() + (hex ? 2 : 0);
  if (*anfang == '\0' || *anfang == '-' || *anfang == '+') return std::nullopt;
  char* ende = nullptr;
  const long n = std::strtol(anfang, &ende, hex ? 16 : 10);
  if (*ende != '\0') return std::nullopt;
  return n;
}

int aufruf_fehler(const Umgebung& env, std::string_view befehl, const std::string& grund) {
  env.err << "zub";
  if (!befehl.empty()) env.err << ' ' << befehl;
  env.err << ": " << grund << '\n';
  hilfe::aufruf_schreiben(env.err);
  return kUsage;
}

}  // namespace

std::optional<int> run(const std::vector<std::string>& args, const Umgebung& env) {
  // No subcommand: the window, which takes its own options.
  if (args.size() < 2) return std::nullopt;
  const std::string& erstes = args[1];
  if (erstes == "--help" || erstes == "-h" || (erstes == "help" && args.size() == 2)) {
    hilfe::aufruf_schreiben(env.out);
    return kOk;
  }
  if (erstes == "--version") {
    hilfe::version_schreiben(env.out);
    return kOk;
  }
  // "zub help COMMAND", and "zub COMMAND ... --help" before a "--".
  if (erstes == "help" || hilfe::befehl_suchen(erstes)) {
    const bool frage = erstes == "help";
    const auto ende = std::find(args.begin() + 2, args.end(), "--");
    if (frage || std::find_if(args.begin() + 2, ende, [](const std::string& a) {
                   return a == "--help" || a == "-h";
                 }) != ende) {
      if (frage && args.size() > 3)
        return aufruf_fehler(env, "help", std::string(hilfe::kEinBefehl));
      const hilfe::BefehlText* b = hilfe::befehl_suchen(frage ? args[2] : erstes);
      if (!b) return aufruf_fehler(env, "help", hilfe::grund(hilfe::kUnbekannterBefehl, args[2]));
      hilfe::befehl_schreiben(*b, env.out);
      return kOk;
    }
  }
  if (erstes.starts_with("-")) return std::nullopt;

  const auto befehl = std::find_if(kBefehle.begin(), kBefehle.end(),
                                   [&](const Befehl& b) { return b.name == erstes; });
  if (befehl == kBefehle.end())
    return aufruf_fehler(env, "", hilfe::grund(hilfe::kUnbekannterBefehl, erstes));

  Optionen o;
  o.befehl = erstes;
  std::optional<std::string> typ, format;
  unsigned gesehen = 0;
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
    const auto option = std::find_if(kOptionNamen.begin(), kOptionNamen.end(),
                                     [&](const OptionName& n) { return n.name == name; });
    if (option == kOptionNamen.end() || !(befehl->optionen & option->option))
      return aufruf_fehler(env, befehl->name, hilfe::grund(hilfe::kUnbekannteOption, name));
    if (gesehen & option->option)
      return aufruf_fehler(env, befehl->name, hilfe::grund(hilfe::kOptionDoppelt, name));
    gesehen |= option->option;
    if (!option->wert) {
      if (wert) return aufruf_fehler(env, befehl->name, hilfe::grund(hilfe::kOhneWert, name));
      if (option->option == kByteWrites) o.byte_writes = true;
      if (option->option == kByteReads) o.byte_reads = true;
      if (option->option == kNoVerify) o.no_verify = true;
      if (option->option == kPatch) o.patch = true;
      continue;
    }
    if (!wert) {
      if (i + 1 >= args.size())
        return aufruf_fehler(env, befehl->name, hilfe::grund(hilfe::kWertFehlt, name));
      wert = args[++i];
    }
    switch (option->option) {
      case kPort:
        o.port = *wert;
        break;
      case kType:
        typ = typ_normieren(*wert);
        if (!typ)
          return aufruf_fehler(env, befehl->name, hilfe::grund(hilfe::kUnbekannterTyp, *wert));
        break;
      case kFormat:
        format = format_normieren(*wert);
        if (!format)
          return aufruf_fehler(env, befehl->name, hilfe::grund(hilfe::kUnbekanntesFormat, *wert));
        break;
      case kOutput:
        if (wert->empty())
          return aufruf_fehler(env, befehl->name, std::string(hilfe::kLeereAusgabe));
        o.output = *wert;
        break;
      case kTrace:
        o.trace = *wert;
        break;
      case kPageSize: {
        const std::optional<long> n = zahl(*wert);
        if (!n || *n < 1 || *n > 256 || (*n & (*n - 1)) != 0)
          return aufruf_fehler(env, befehl->name, hilfe::grund(hilfe::kSeitengroesseWert, *wert));
        o.page_size = static_cast<int>(*n);
        break;
      }
      case kFill: {
        const std::optional<long> n = zahl(*wert);
        if (!n || *n < 0 || *n > 255)
          return aufruf_fehler(env, befehl->name, hilfe::grund(hilfe::kFuellWert, *wert));
        o.fill = static_cast<uint8_t>(*n);
        break;
      }
      case kChipSelect: {
        const std::optional<long> n = zahl(*wert);
        if (!n || *n < 0 || *n > 7)
          return aufruf_fehler(env, befehl->name, hilfe::grund(hilfe::kChipSelectWert, *wert));
        o.chip_select = static_cast<uint8_t>(*n);
        break;
      }
      default:
        break;
    }
  }
  if (o.dateien.size() != befehl->dateien)
    return aufruf_fehler(
        env, befehl->name,
        std::string(befehl->dateien == 0 ? hilfe::kKeineDatei : hilfe::kEineDatei));
  if (befehl->output_noetig && !o.output)
    return aufruf_fehler(env, befehl->name, std::string(hilfe::kAusgabeFehlt));
  // The window's byte walk addresses the chip by its block bits alone.
  if (o.chip_select != 0 && (o.byte_reads || o.byte_writes))
    return aufruf_fehler(env, befehl->name, std::string(hilfe::kChipSelectOhneWalk));

  // ZUB.ini gives the defaults; a missing or unreadable file gives the program's defaults. The
  // command line never writes it.
  Einstellungen_Laden(o.modul, env.programm_verzeichnis);
  if (typ) o.modul.IC_Typ = *typ;
  if (format) o.modul.Datenformat = *format;
  if (const std::optional<int> code = dieselbe_datei_pruefen(o, env)) return *code;
  return befehl->ausfuehren(o, env);
}

}  // namespace zub::cli
