// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/hilfe.h"

#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "chips/ic_typen.h"
#include "drivers/driver.h"
#include "source/formate.h"

namespace zub::cli::hilfe {

namespace {

// Matches only the first spelling of an option, the part before its first comma, so a later
// spelling of the same option finds nothing here; nullptr when no option matches.
const OptionText* erste_schreibweise(std::string_view name) {
  for (const OptionText& o : kOptionen)
    if (erster_name(o.name) == name) return &o;
  return nullptr;
}

// The words of a list, separated by single spaces.
template <class Fn>
void woerter(std::string_view liste, Fn&& fn) {
  // Each pass hands fn the text up to the next space and drops it with that space; find's npos is
  // clamped to the size, so the last word ends the loop. A doubled space hands fn an empty word.
  while (!liste.empty()) {
    const size_t ende = std::min(liste.find(' '), liste.size());
    fn(liste.substr(0, ende));
    liste.remove_prefix(std::min(ende + 1, liste.size()));
  }
}

std::string name_mit_wert(const OptionText& o) {
  std::string s(o.name);
  if (!o.wert.empty()) s.append(" ").append(o.wert.text());
  return s;
}

// "  TYP:    " in front of a line of values: the name, then the values from the tenth column.
std::string werte_kopf(std::string_view name) {
  std::string s = "  ";
  s.append(name).append(":");
  // The name is padded so the values begin at the tenth column: "  TYP:" has six characters and
  // gets four blanks. A name that already reaches the tenth column gets one blank.
  s.append(s.size() < 10 ? 10 - s.size() : 1, ' ');
  return s;
}

// The value's placeholder of an option, as its help names it.
std::string_view wert_von(std::string_view option) {
  // An option unknown to the table gives an empty placeholder.
  const OptionText* o = option_suchen(option);
  return o ? o->wert.text() : std::string_view();
}

// Lines of two columns, the second starting where the longest first one ends.
void spalten(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& z) {
  // breite is the longest left column. Every right column then starts two blanks after it: with
  // "-a" and "--abc", breite is 5 and "-a" gets five blanks.
  size_t breite = 0;
  for (const auto& [links, rechts] : z)
    breite = std::max(breite, links.size());
  for (const auto& [links, rechts] : z)
    out << "  " << links << std::string(breite - links.size() + 2, ' ') << rechts << '\n';
}

// The values of TYP, FORMAT and PORT, for the options among names that take them.
void werte_schreiben(std::ostream& out, const std::vector<std::string_view>& namen) {
  // namen holds first spellings, so each group appears only when its option's first spelling is
  // exactly "--type", "--format" or "--port".
  const auto hat = [&](std::string_view n) {
    return std::find(namen.begin(), namen.end(), n) != namen.end();
  };
  if (hat("--type")) {
    out << werte_kopf(wert_von("--type"));
    for (const IcTyp& t : kIcTypen)
      out << t.name << ' ';
    out << kTypAuto << ' ' << kVorgabeIni << '\n';
  }
  if (hat("--format")) {
    out << werte_kopf(wert_von("--format"));
    for (const FormatHelp& f : kFormatHelp)
      out << f.name << ' ';
    out << kVorgabeIni << '\n';
  }
  if (hat("--port")) {
    out << werte_kopf(wert_von("--port"));
    const std::vector<AnschlussText> anschluesse = anschluss_hilfe();
    // The last entry is found by address, so it ends the line and every other entry is followed by
    // a comma.
    for (const AnschlussText& a : anschluesse)
      out << a.name << (&a == &anschluesse.back() ? "\n" : ", ");
    out << werte_kopf(kOptionWort);
    const std::vector<AnschlussText> optionen = anschluss_optionen();
    for (const AnschlussText& o : optionen)
      out << o.name << (&o == &optionen.back() ? "\n" : " ");
  }
}

}  // namespace

// A name without a comma is returned whole.
std::string_view erster_name(std::string_view name) {
  return name.substr(0, name.find(','));
}

std::string grund(std::string_view text, std::string_view was) {
  std::string s(text);
  return s.append(" '").append(was).append("'");
}

// The options line is read first, then the arguments. Words that are not the first spelling of an
// option, such as file placeholders, are dropped. An option named in both lists appears twice.
std::vector<const OptionText*> optionen_von(const BefehlText& b) {
  std::vector<const OptionText*> optionen;
  for (std::string_view liste : {b.optionen, b.argumente.text()})
    woerter(liste, [&](std::string_view w) {
      if (const OptionText* o = erste_schreibweise(w)) optionen.push_back(o);
    });
  return optionen;
}

// Unlike erste_schreibweise, this accepts any spelling, split at ", ".
const OptionText* option_suchen(std::string_view name) {
  for (const OptionText& o : kOptionen) {
    std::string_view rest = o.name;
    while (!rest.empty()) {
      const size_t komma = std::min(rest.find(", "), rest.size());
      if (rest.substr(0, komma) == name) return &o;
      rest.remove_prefix(std::min(komma + 2, rest.size()));
    }
  }
  return nullptr;
}

// A word counts as a file when it is no option and does not follow an option that takes a value.
// With X taking a value, "X WERT DATEI" counts 1.
std::size_t dateien_von(const BefehlText& b) {
  std::size_t n = 0;
  bool wert_folgt = false;
  woerter(b.argumente, [&](std::string_view w) {
    const OptionText* o = erste_schreibweise(w);
    if (!o && !wert_folgt) ++n;
    wert_folgt = o && !o->wert.empty();
  });
  return n;
}

// The last option word among the arguments wins; nullptr when there is none.
const OptionText* pflicht_option(const BefehlText& b) {
  const OptionText* pflicht = nullptr;
  woerter(b.argumente, [&](std::string_view w) {
    if (const OptionText* o = erste_schreibweise(w)) pflicht = o;
  });
  return pflicht;
}

const BefehlText* befehl_suchen(std::string_view name) {
  for (const BefehlText& b : kBefehle)
    if (b.name == name) return &b;
  return nullptr;
}

std::string aufruf_zeile(const BefehlText& b) {
  std::string s = "zub ";
  s.append(b.name);
  woerter(b.optionen, [&](std::string_view name) {
    const OptionText* o = erste_schreibweise(name);
    s.append(" [").append(name);
    if (o && !o->wert.empty()) s.append(" ").append(o->wert.text());
    s.append("]");
  });
  if (!b.argumente.empty()) s.append(" ").append(b.argumente.text());
  return s;
}

// "help BEFEHL" is suggested only for a known command that has ausfuehren; anything else gets
// "--help".
void hinweis_schreiben(std::ostream& out, std::string_view befehl) {
  const BefehlText* b = befehl_suchen(befehl);
  out << kHilfe << " zub " << (b && b->ausfuehren ? "help " + std::string(befehl) : "--help")
      << '\n';
}

void aufruf_schreiben(std::ostream& out) {
  const std::string kopf = std::string(kAufruf) + ' ';
  const std::string einzug(kopf.size(), ' ');
  const std::string fenster = "zub [--port " + std::string(wert_von("--port")) + "]";
  // The window's description starts at column 27 after the prefix, or one blank later when the
  // call is longer.
  out << kopf << fenster << std::string(fenster.size() < 27 ? 27 - fenster.size() : 1, ' ')
      << kDasFenster << '\n';
  for (const BefehlText& b : kBefehle)
    out << einzug << aufruf_zeile(b) << '\n';
  out << einzug << "zub --version\n";
  werte_schreiben(out, {"--type", "--format", "--port"});
  out << kMehr << '\n';
}

void befehl_schreiben(const BefehlText& b, std::ostream& out) {
  out << kAufruf << ' ' << aufruf_zeile(b) << "\n\n" << b.zweck << ".\n";
  std::vector<std::pair<std::string, std::string>> zeilen;
  std::vector<std::string_view> namen;
  for (const OptionText* o : optionen_von(b)) {
    zeilen.emplace_back(name_mit_wert(*o), option_text(*o));
    namen.push_back(erster_name(o->name));
  }
  if (!zeilen.empty()) {
    out << '\n' << kOptionenTitel << '\n';
    spalten(out, zeilen);
    std::ostringstream werte;
    werte_schreiben(werte, namen);
    // The values are written into a buffer first, so their heading appears only when
    // werte_schreiben produced anything.
    if (!werte.str().empty()) out << '\n' << kWerte << '\n' << werte.str();
  }
  out << '\n' << kBeispiel << "\n  " << b.beispiel << '\n';
}

std::string printf_text(const Message& form, std::string_view a, std::string_view b) {
  const std::string x(a), y(b);
  // The first snprintf only measures. The buffer gets one extra byte for the terminator, which
  // resize then drops. form must take exactly two %s; a negative length returns form unchanged.
  const int n = std::snprintf(nullptr, 0, form.data(), x.c_str(), y.c_str());
  if (n < 0) return std::string(form);
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), form.data(), x.c_str(), y.c_str());
  s.resize(static_cast<std::size_t>(n));
  return s;
}

std::string option_text(const OptionText& o) {
  // Only the first {TAKTE} is replaced with the speed help.
  constexpr std::string_view kTakte = "{TAKTE}";
  std::string text(o.text);
  if (const std::size_t i = text.find(kTakte); i != std::string::npos)
    text.replace(i, kTakte.size(), speed_help());
  return text;
}

void version_schreiben(std::ostream& out) {
  // libusb returns the version of the library linked at run time.
  const libusb_version* usb = libusb_get_version();
  out << "zub " << ZUB_VERSION << "\nlibusb " << usb->major << '.' << usb->minor << '.'
      << usb->micro << '\n';
}

}  // namespace zub::cli::hilfe
