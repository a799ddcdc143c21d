#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each layer is a folder, and a file includes only from its own folder and the layers below it:
#   main  >  app, cli  >  operations  >  adapters  >  source, bus  >  ports  >  sim  >  chips
#   >  common
# The window (app) holds no port and no bus: it works through adapters/hardware.h.
# The adapter table (adapters/) is the one place that knows the kinds of --port: a kind or adapter
# name spelled as a string literal anywhere else fails too (the help table's examples aside).
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A rang=([common]=0 [chips]=1 [sim]=2 [ports]=3 [bus]=4 [source]=4 [adapters]=5
  [operations]=6 [app]=7 [cli]=7 [main]=8)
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
# A string literal that is a --port kind ("sim", "io"), begins with one ("ch341a,speed=400"), or
# holds one with its colon ("--port i2c:/dev/i2c-1"); comments and includes do not count.
art='(parport|i2c|ch341a|sim|io)'
muster="\"${art}([:,][^\"]*)?\"|\"[^\"]*\\b(parport|i2c|ch341a|sim):[^\"]*\""
for ordner in "${!rang[@]}"; do
  [ "$ordner" != adapters ] && [ -d "$ordner" ] || continue
  for datei in "$ordner"/*.h "$ordner"/*.cpp; do
    [ -e "$datei" ] && [ "$datei" != cli/hilfe.h ] || continue
    while IFS=: read -r zeile text; do
      echo "$datei:$zeile: a --port kind outside the adapter table (adapters/): $text"
      fehler=1
    done < <(sed -E -e 's://.*$::' -e 's:^#include .*$::' "$datei" | grep -nE "$muster" || true)
  done
done
if [ "$fehler" -ne 0 ]; then
  echo "layer check failed"
  exit 1
fi
echo "layers: every include points down, and only the adapter table names the kinds of --port"
