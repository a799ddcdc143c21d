#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each layer is a folder, and a file includes only from its own folder and the layers below it:
#   main  >  app, cli  >  operations  >  drivers  >  source, bus  >  ports  >  sim  >  chips
#   >  common
# The window (app) holds no port and no bus: it works through drivers/programmer.h.
# drivers/ holds one folder per --port kind. A driver's folder includes its own files and the
# drivers' common headers (drivers/*.h), never another driver's; above drivers/ only those common
# headers are seen; only the drivers' table (drivers/driver_table.cpp) names the rows. A --port
# kind spelled as a string literal outside its driver's folder fails too (the help table's
# examples aside).
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A rang=([common]=0 [chips]=1 [sim]=2 [ports]=3 [bus]=4 [source]=4 [drivers]=5
  [operations]=6 [app]=7 [cli]=7 [main]=8)
fehler=0
melden() {
  echo "$1"
  fehler=1
}
for ordner in "${!rang[@]}"; do
  [ -d "$ordner" ] || continue
  while IFS=: read -r datei zeile text; do
    pfad=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$text")
    ziel=${pfad%%/*}
    [ -n "${rang[$ziel]+x}" ] || continue
    if [ "$ziel" != "$ordner" ] && [ "${rang[$ziel]}" -ge "${rang[$ordner]}" ]; then
      melden "$datei:$zeile: $ordner includes $ziel (upward or sideways): $text"
    fi
    if [ "$ordner" = app ] && { [ "$ziel" = ports ] || [ "$ziel" = bus ]; }; then
      melden "$datei:$zeile: the window includes a $ziel header: $text"
    fi
    # A driver's own folder: drivers/KIND/...
    if [ "$ziel" = drivers ] && [[ "$pfad" == drivers/*/* ]]; then
      art=$(cut -d/ -f2 <<<"$pfad")
      [[ "$datei" == drivers/"$art"/* ]] ||
        melden "$datei:$zeile: only the driver $art includes its own files: $text"
    fi
  done < <(grep -rHnE '^#include "[a-z_]+/' "$ordner" --include='*.h' --include='*.cpp' || true)
done
# The rows are named in the table alone.
while IFS=: read -r datei zeile text; do
  melden "$datei:$zeile: a driver's row outside the drivers' table: $text"
done < <(grep -rHnE '\bk[A-Za-z0-9]+Driver\b' --include='*.h' --include='*.cpp' \
  common chips sim ports bus source drivers operations app cli main |
  grep -vE '^drivers/(driver_table\.cpp|[a-z0-9]+/)' || true)
# A string literal that is a --port kind ("sim", "io"), begins with one ("ch341a,speed=400"), or
# holds one with its colon ("--port i2c:/dev/i2c-1"); comments and includes do not count.
art='(parport|i2c|ch341a|sim|io)'
muster="\"${art}([:,][^\"]*)?\"|\"[^\"]*\\b(parport|i2c|ch341a|sim):[^\"]*\""
for ordner in "${!rang[@]}"; do
  [ -d "$ordner" ] || continue
  while IFS= read -r datei; do
    [[ "$datei" == drivers/*/* ]] && continue
    [ "$datei" != cli/hilfe.h ] || continue
    while IFS=: read -r zeile text; do
      melden "$datei:$zeile: a --port kind outside its driver (drivers/KIND/): $text"
    done < <(sed -E -e 's://.*$::' -e 's:^#include .*$::' "$datei" | grep -nE "$muster" || true)
  done < <(find "$ordner" -name '*.h' -o -name '*.cpp')
done
if [ "$fehler" -ne 0 ]; then
  echo "layer check failed"
  exit 1
fi
echo "layers: every include points down, each driver keeps to its folder, and only the drivers name the kinds of --port"
