// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "common/meldungen.h"
#include "main/fenster.h"

namespace zub::start {

int fenster(int, char**, const std::optional<zub::PortSpec>&, const std::filesystem::path&) {
  std::cerr << "zub: " << meldung::kOhneFensterGebaut << '\n';
  return 64;  // as a mistake in the call: there is nothing to start
}

}  // namespace zub::start
