// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/port_spec.h"

namespace zub {

namespace {

// Splits at the first '=' only: "a=b=c" gives name a and value "b=c"; without '=' the whole text
// is the name.
PortOption option(std::string_view text) {
  PortOption o;
  o.text = std::string(text);
  const std::size_t gleich = text.find('=');
  o.name = std::string(text.substr(0, gleich));
  if (gleich != std::string_view::npos) o.value = std::string(text.substr(gleich + 1));
  return o;
}

}  // namespace

PortSpec PortSpec::parse(std::string_view text) {
  PortSpec a;
  a.text = std::string(text);
  const std::size_t kind_end = text.find_first_of(":,");
  a.kind = std::string(text.substr(0, kind_end));
  if (kind_end == std::string_view::npos) return a;
  std::string_view rest = text.substr(kind_end + 1);
  // Only a ':' opens a target; after a ',' the rest is options at once.
  if (text[kind_end] == ':') {
    const std::size_t komma = rest.find(',');
    a.target = std::string(rest.substr(0, komma));
    if (komma == std::string_view::npos) return a;
    rest = rest.substr(komma + 1);
  }
  // Each comma makes another option, so "sim,wp," ends with one whose name is empty.
  for (;;) {
    const std::size_t komma = rest.find(',');
    a.options.push_back(option(rest.substr(0, komma)));
    if (komma == std::string_view::npos) return a;
    rest = rest.substr(komma + 1);
  }
}

}  // namespace zub
