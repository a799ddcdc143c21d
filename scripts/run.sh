#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what ZUB needs, builds it and starts the window. Without a parallel port the window
# runs on the simulated adapter and chip, kept in ZUB-Chip.bin in the program's directory.
# The window needs a display: without one this says so at once, before installing or building,
# and names the command line, which needs none.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
run.sh: Das Fenster braucht eine Anzeige (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt).
Ohne Anzeige geht die Kommandozeile:
  bash scripts/install-deps.sh
  cmake -S . -B build -G Ninja && cmake --build build --target zub
  build/zub read --port sim --type 24C02 --format Hex
  build/zub help
TEXT
  exit 1
fi
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zub
# The window takes the adapter that is there (a CH341A, an I2C bus that is not the PC's own, a
# parallel port); without any it runs on the simulated chip.
port_args=()
if ! ./build/zub ports | grep -v -e 'nur lesen' -e 'seriellen Modus' |
  grep -Eq '^(ch341a|i2c|parport):'; then
  port_args=(--port sim)
fi
exec ./build/zub "${port_args[@]}" "$@"
