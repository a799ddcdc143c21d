#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what ZUB needs, builds it and starts the window. Without a parallel port the window
# runs on the simulated adapter and chip, kept in ZUB-Chip.bin in the program's directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zub
port_args=()
if ! ls /dev/parport* >/dev/null 2>&1; then port_args=(--port sim); fi
exec ./build/zub "${port_args[@]}" "$@"
