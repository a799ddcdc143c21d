// SPDX-License-Identifier: GPL-3.0-or-later
// zub burn --batch: how often a socket is looked at, and how long a chip must answer before it
// is burnt.
#pragma once

#include <chrono>

namespace zub::cli {

// A chip is looked for every `abstand`; one that has answered every look for `ruhe` sits in its
// socket and is burnt (a chip pushed in halfway answers now and then). A chip taken out is seen
// at the next look. So a chip change costs about abstand + ruhe.
struct Sockeltakt {
  std::chrono::milliseconds abstand{5};
  std::chrono::milliseconds ruhe{20};
};
inline constexpr Sockeltakt kSockeltakt{};

}  // namespace zub::cli
