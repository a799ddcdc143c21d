// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/port_spec.h"

namespace zub {

namespace {

PortOption option(std::string_view text) {
  PortOption o;
  o.text = std::string(text);
  const std::size_t gleich = text.find('=');
  o.name = std::string(text.substr(0, gleich));
  if (gleich != std::string_view::npos) o.wert = std::string(text.substr(gleich + 1));
  return o;
}

}  // namespace

PortAngabe port_angabe_zerlegen(std::string_view text) {
  PortAngabe a;
  a.text = std::string(text);
  const std::size_t ende_art = text.find_first_of(":,");
  a.art = std::string(text.substr(0, ende_art));
  if (ende_art == std::string_view::npos) return a;
  std::string_view rest = text.substr(ende_art + 1);
  if (text[ende_art] == ':') {
    const std::size_t komma = rest.find(',');
    a.ziel = std::string(rest.substr(0, komma));
    if (komma == std::string_view::npos) return a;
    rest = rest.substr(komma + 1);
  }
  for (;;) {
    const std::size_t komma = rest.find(',');
    a.optionen.push_back(option(rest.substr(0, komma)));
    if (komma == std::string_view::npos) return a;
    rest = rest.substr(komma + 1);
  }
}

}  // namespace zub
