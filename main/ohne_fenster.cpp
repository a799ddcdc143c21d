// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "main/fenster.h"

namespace zub::start {

int fenster(int, char**, const std::optional<std::string>&, const std::filesystem::path&) {
  std::cerr << "zub: dieses zub ist ohne Fenster gebaut; die Befehle nennt \"zub help\"\n";
  return 64;  // as a mistake in the call: there is nothing to start
}

}  // namespace zub::start
