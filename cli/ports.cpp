// SPDX-License-Identifier: GPL-3.0-or-later
// zub ports: what --port can name on this machine, one line each: the text, then what it is.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "drivers/driver.h"

namespace zub::cli {

int ports_auf(const Umgebung& env, const DeviceAccess& zugang) {
  const std::vector<AdapterEintrag> liste = adapter_auflisten(zugang);
  std::size_t breite = 0;
  for (const AdapterEintrag& e : liste)
    breite = std::max(breite, e.port.size());
  for (const AdapterEintrag& e : liste)
    env.out << e.port << std::string(breite + 2 - e.port.size(), ' ') << e.name
            << (e.grund.empty() ? "" : ": " + e.grund) << '\n';
  return kOk;
}

int ports(const Optionen&, const Umgebung& env) {
  return ports_auf(env, env.zugang ? *env.zugang : DeviceAccess{});
}

}  // namespace zub::cli
