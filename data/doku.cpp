// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the manual pages and the bash completion from their templates and the command line's
// tables (cli/hilfe.h), so all know every command, option and value the program knows.
//   zub_doku TEMPLATE OUTPUT [de|en]
// replaces each @NAME@ of the template by the block of that name, its texts in the language
// named (German without one); the English texts come from the build's catalogue
// (ZUB_DOKU_LOCALEDIR), so the English page says what `zub help` says in English.
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "chips/ic_typen.h"
#include "cli/hilfe.h"
#include "common/message.h"
#include "drivers/driver.h"
#include "source/formate.h"

namespace {

namespace h = zub::cli::hilfe;

// Text set as it stands: a minus is a minus, not a hyphen.
std::string troff(std::string_view text) {
  std::string s;
  for (char c : text) {
    if (c == '-') {
      s += "\\-";
    } else if (c == '\\') {
      s += "\\e";
    } else {
      s += c;
    }
  }
  return s;
}

bool platzhalter(std::string_view wort) {
  if (wort.empty()) return false;
  for (char c : wort)
    if (!(c >= 'A' && c <= 'Z')) return false;
  return true;
}

// A call as the help prints it, in troff: names bold, placeholders italic, brackets plain.
std::string troff_aufruf(std::string_view zeile) {
  std::string s;
  while (!zeile.empty()) {
    const size_t ende = std::min(zeile.find(' '), zeile.size());
    std::string_view wort = zeile.substr(0, ende);
    zeile.remove_prefix(std::min(ende + 1, zeile.size()));
    std::string vorn, hinten;
    while (!wort.empty() && wort.front() == '[') {
      vorn += '[';
      wort.remove_prefix(1);
    }
    while (!wort.empty() && (wort.back() == ']' || wort.back() == ',')) {
      hinten.insert(hinten.begin(), wort.back());
      wort.remove_suffix(1);
    }
    const char* schrift = platzhalter(wort) ? "\\fI" : "\\fB";
    if (!s.empty()) s += ' ';
    s += vorn + schrift + troff(wort) + "\\fR" + hinten;
  }
  return s;
}

std::string option_troff(const h::OptionText& o) {
  std::string s;
  std::string_view namen = o.name;
  while (!namen.empty()) {
    const size_t komma = std::min(namen.find(", "), namen.size());
    if (!s.empty()) s += ", ";
    s += "\\fB" + troff(namen.substr(0, komma)) + "\\fR";
    namen.remove_prefix(std::min(komma + 2, namen.size()));
  }
  if (!o.wert.empty()) s += " \\fI" + troff(o.wert.text()) + "\\fR";
  return s;
}

// The values of PORT and the sim options: the literal part bold, placeholders italic.
std::string wert_troff(std::string_view wert) {
  std::string s;
  size_t i = 0;
  while (i < wert.size()) {
    size_t j = i;
    const bool gross = wert[i] >= 'A' && wert[i] <= 'Z';
    while (j < wert.size() && (wert[j] >= 'A' && wert[j] <= 'Z') == gross &&
           std::string_view("[],.").find(wert[j]) == std::string_view::npos)
      ++j;
    if (j == i) {
      s += troff(wert.substr(i, 1));
      ++i;
      continue;
    }
    s += (gross ? "\\fI" : "\\fB") + troff(wert.substr(i, j - i)) + "\\fR";
    i = j;
  }
  return s;
}

template <class Zeilen>
std::string tp_liste(const Zeilen& zeilen) {
  std::string s;
  for (const auto& z : zeilen)
    s += ".TP\n" + wert_troff(z.name) + "\n" + troff(z.text) + "\n";
  return s;
}

std::map<std::string, std::string> man_bloecke() {
  std::map<std::string, std::string> b;
  std::string uebersicht =
      ".nf\n" + troff_aufruf("zub [--port " + std::string(h::option_suchen("--port")->wert) + "]") +
      "\n";
  std::string befehle;
  for (const h::BefehlText& c : h::kBefehle) {
    uebersicht += troff_aufruf(h::aufruf_zeile(c)) + "\n";
    befehle += ".TP\n" + troff_aufruf(h::aufruf_zeile(c)) + "\n" + troff(c.zweck) + ".\n";
    befehle += ".br\n" + std::string(h::kBeispiel) + " \\fB" + troff(c.beispiel) + "\\fR\n";
  }
  uebersicht += "\\fBzub \\-\\-version\\fR\n.fi";
  b["UEBERSICHT"] = uebersicht;
  b["BEFEHLE"] = befehle;

  std::string optionen;
  for (const h::OptionText& o : h::kOptionen) {
    std::string bei;
    for (const h::BefehlText& c : h::kBefehle)
      for (const h::OptionText* p : h::optionen_von(c))
        if (p == &o) bei += (bei.empty() ? "" : ", ") + std::string(c.name);
    optionen += ".TP\n" + option_troff(o) + "\n" + troff(h::option_text(o));
    optionen += bei.empty() ? ".\n" : " (" + bei + ").\n";
  }
  b["OPTIONEN"] = optionen;

  std::string typen;
  for (const zub::IcTyp& t : zub::kIcTypen)
    typen += ".TP\n\\fB" + std::string(t.name) + "\\fR\n" + std::to_string(t.bytes) + " " +
             std::string(h::kBytes) + "\n";
  typen += ".TP\n\\fB" + std::string(h::kTypAuto) + "\\fR\n" + troff(h::kTypAutoText) + "\n";
  b["TYPEN"] = typen;
  b["FORMATE"] = tp_liste(zub::kFormatHelp);
  b["ANSCHLUESSE"] = tp_liste(zub::anschluss_hilfe());
  b["SIMOPTIONEN"] = tp_liste(zub::anschluss_optionen());

  std::string codes;
  for (const h::CodeText& c : h::kAustrittscodes)
    codes += ".TP\n\\fB" + std::to_string(c.code) + "\\fR\n" + troff(c.text) + "\n";
  b["AUSTRITTSCODES"] = codes;
  b["VERSION"] = ZUB_VERSION;
  return b;
}

// The part of a port kind that is typed as it stands: up to its first placeholder.
std::string_view fester_teil(std::string_view angabe) {
  size_t i = 0;
  while (i < angabe.size() && !(angabe[i] >= 'A' && angabe[i] <= 'Z') && angabe[i] != '[')
    ++i;
  return angabe.substr(0, i);
}

std::map<std::string, std::string> bash_bloecke() {
  std::map<std::string, std::string> b;
  std::string befehle, je_befehl;
  for (const h::BefehlText& c : h::kBefehle) {
    befehle += (befehle.empty() ? "" : " ") + std::string(c.name);
    std::string optionen;
    for (const h::OptionText* o : h::optionen_von(c))
      optionen += std::string(h::erster_name(o->name)) + " ";
    je_befehl += "        " + std::string(c.name) + ") optionen=\"" + optionen + "--help\" ;;\n";
  }
  b["BEFEHLE"] = befehle;
  b["OPTIONEN_JE_BEFEHL"] = je_befehl;

  // What the word after an option may be, by the option's placeholder.
  const std::map<std::string_view, std::string> art = {
      {"PORT", "anschluss"}, {"TYP", "typ"}, {"FORMAT", "format"}, {"DATEI", "datei"}};
  std::string werte, wertoptionen;
  for (const h::OptionText& o : h::kOptionen) {
    if (o.wert.empty()) continue;
    std::string namen;
    std::string_view rest = o.name;
    while (!rest.empty()) {
      const size_t komma = std::min(rest.find(", "), rest.size());
      namen += (namen.empty() ? "" : "|") + std::string(rest.substr(0, komma));
      rest.remove_prefix(std::min(komma + 2, rest.size()));
    }
    wertoptionen += (wertoptionen.empty() ? "" : " | ") + namen;
    const auto a = art.find(o.wert.id());
    werte += "        " + namen + ") _zub_" + (a == art.end() ? "nichts" : a->second) +
             " \"$cur\"; return ;;\n";
  }
  b["WERTE_JE_OPTION"] = werte;
  b["WERTOPTIONEN"] = wertoptionen;

  std::string typen, formate, anschluesse;
  for (const zub::IcTyp& t : zub::kIcTypen)
    typen += (typen.empty() ? "" : " ") + std::string(t.name);
  typen += " " + std::string(h::kTypAuto);
  for (const zub::FormatHelp& f : zub::kFormatHelp)
    formate += (formate.empty() ? "" : " ") + std::string(f.name);
  for (const zub::AnschlussText& a : zub::anschluss_hilfe())
    anschluesse += (anschluesse.empty() ? "" : " ") + std::string(fester_teil(a.name));
  b["TYPEN"] = typen;
  b["FORMATE"] = formate;
  b["ANSCHLUESSE"] = anschluesse;
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<zub::Language> sprache =
      argc == 4 ? zub::language_named(argv[3]) : zub::Language::German;
  if ((argc != 3 && argc != 4) || !sprache) {
    std::cerr << zub::tr("Aufruf: zub_doku VORLAGE AUSGABE [de|en]") << '\n';
    return 64;
  }
  zub::use_language(*sprache, {ZUB_DOKU_LOCALEDIR});
  // Without its catalogue the English page would be the German one.
  if (*sprache == zub::Language::English && std::string_view(h::kAufruf) == h::kAufruf.id()) {
    std::cerr << "zub_doku: " << ZUB_DOKU_LOCALEDIR << ": " << zub::tr("kein Katalog") << '\n';
    return 1;
  }
  const std::string_view vorlage = argv[1];
  std::ifstream ein(argv[1], std::ios::binary);
  std::stringstream text;
  text << ein.rdbuf();
  if (!ein) {
    std::cerr << "zub_doku: " << vorlage << ' ' << zub::tr("kann nicht gelesen werden") << '\n';
    return 1;
  }
  const auto bloecke = vorlage.ends_with(".bash.in") ? bash_bloecke() : man_bloecke();
  std::string s = text.str();
  for (const auto& [name, block] : bloecke) {
    const std::string marke = "@" + name + "@";
    for (size_t i = s.find(marke); i != std::string::npos; i = s.find(marke, i + block.size())) {
      s.replace(i, marke.size(), block);
    }
  }
  // A mark left over is a typing error in the template.
  for (size_t i = s.find('@'); i != std::string::npos; i = s.find('@', i + 1)) {
    const size_t ende = s.find('@', i + 1);
    if (ende == std::string::npos) break;
    const std::string_view name = std::string_view(s).substr(i + 1, ende - i - 1);
    if (!name.empty() && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == name.npos) {
      std::cerr << "zub_doku: " << vorlage << ": " << zub::tr("unbekannte Marke") << " @" << name
                << "@\n";
      return 1;
    }
  }
  std::ofstream aus(argv[2], std::ios::binary);
  aus << s;
  if (!aus.flush()) {
    std::cerr << "zub_doku: " << argv[2] << ' ' << zub::tr("kann nicht geschrieben werden") << '\n';
    return 1;
  }
  return 0;
}
