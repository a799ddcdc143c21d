// zub read and zub burn on a port that is already open: the commands' core, which the tests
// also drive with a simulated adapter and its knobs on a virtual clock.
#pragma once

#include "cli/commands.h"
#include "common/clock.h"
#include "ports/port.h"

namespace zub::cli {

// As read() and burn(), with the port and clock given instead of --port (and without --trace).
int read_auf(const Optionen& o, const Umgebung& env, Port& port, Clock& clock);
int burn_auf(const Optionen& o, const Umgebung& env, Port& port, Clock& clock);

}  // namespace zub::cli
