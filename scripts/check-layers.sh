#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each layer is a folder, and a file includes only from its own folder and the layers below it:
#   main  >  app, cli  >  operations  >  source, bus  >  ports  >  sim  >  chips  >  common
# The window (app) holds no port and no bus: it works through operations/hardware.h.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A rang=([common]=0 [chips]=1 [sim]=2 [ports]=3 [bus]=4 [source]=4 [operations]=5
  [app]=6 [cli]=6 [main]=7)
fehler=0
for ordner in "${!rang[@]}"; do
  [ -d "$ordner" ] || continue
  while IFS=: read -r datei zeile text; do
    ziel=$(sed -E 's/^#include "([a-z_]+)\/.*/\1/' <<<"$text")
    [ -n "${rang[$ziel]+x}" ] || continue
    if [ "$ziel" != "$ordner" ] && [ "${rang[$ziel]}" -ge "${rang[$ordner]}" ]; then
      echo "$datei:$zeile: $ordner includes $ziel (upward or sideways): $text"
      fehler=1
    fi
    if [ "$ordner" = app ] && { [ "$ziel" = ports ] || [ "$ziel" = bus ]; }; then
      echo "$datei:$zeile: the window includes a $ziel header: $text"
      fehler=1
    fi
  done < <(grep -HnE '^#include "[a-z_]+/' "$ordner"/*.h "$ordner"/*.cpp 2>/dev/null || true)
done
if [ "$fehler" -ne 0 ]; then
  echo "layer check failed"
  exit 1
fi
echo "layers: every include points down"
