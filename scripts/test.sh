#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what ZUB needs, builds it three times (plain, the command line alone without Qt, and
# with AddressSanitizer and UndefinedBehaviorSanitizer), checks the formatting, gives the source
# text reader and the Intel HEX and S-record readers a short fuzz run, builds the Debian package and checks it
# (lintian, unpacked with dpkg -x, zub --version from there), and runs the whole test suite in
# both builds. The English catalogue is checked against the sources beside the layers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== formatting"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
clang-format --dry-run --Werror $files

echo "== layers"
bash scripts/check-layers.sh

echo "== catalogue"
bash scripts/check-catalogue.sh

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUB_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

echo "== build without the window (the command line alone)"
cmake -S . -B build-cli -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUB_WERROR=ON -DZUB_GUI=OFF \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build build-cli -j "$jobs"
if ldd build-cli/zub | grep -i qt; then
  echo "zub without the window links Qt"
  exit 1
fi
tmp_chip=$(mktemp -d)
build-cli/zub erase --port "sim:$tmp_chip/chip.bin" --type 24C02 --fill 0x5A
build-cli/zub read --port "sim:$tmp_chip/chip.bin" --type 24C02 --format raw -o "$tmp_chip/chip.raw"
build-cli/zub verify --port "sim:$tmp_chip/chip.bin" --type 24C02 "$tmp_chip/chip.raw"
rm -rf "$tmp_chip"

echo "== build with sanitizers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZUB_WERROR=ON -DZUB_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"

echo "== fuzz (short run)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUB_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
# fuzz TARGET SECONDS DICT SEEDS: a corpus of its own for each target.
fuzz() {
  if [ -x "build-fuzz/tests/fuzz/$1" ]; then
    mkdir -p "build-fuzz/corpus-$1"
    "build-fuzz/tests/fuzz/$1" -max_total_time="$2" -print_final_stats=1 -dict="$3" \
      "build-fuzz/corpus-$1" "$4" 2>&1 | tail -n 12
  fi
}
fuzz fuzz_quelltext "${ZUB_FUZZ_SECONDS:-60}" tests/fuzz/quelltext.dict tests/fuzz/seeds
fuzz fuzz_intel_hex "${ZUB_FUZZ_SECONDS_BILD:-20}" tests/fuzz/abbild.dict tests/fuzz/seeds_ihex
fuzz fuzz_s_record "${ZUB_FUZZ_SECONDS_BILD:-20}" tests/fuzz/abbild.dict tests/fuzz/seeds_srec

echo "== Debian package"
bash scripts/build-deb.sh
deb=$(ls build-deb/zub_*_amd64.deb)
lintian --fail-on error,warning "$deb"
auspack=$(mktemp -d)
dpkg -x "$deb" "$auspack"
version=$(sed -n 's/^project(zub VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
test "$("$auspack/usr/bin/zub" --version | head -n 1)" = "zub $version"
"$auspack/usr/bin/zub" help burn >/dev/null
desktop-file-validate "$auspack/usr/share/applications/zub.desktop"
test -s "$auspack/usr/share/doc/zub/README.md"
test -s "$auspack/lib/udev/rules.d/60-zub.rules"
for seite in man1/zub.1.gz de/man1/zub.1.gz; do
  test -z "$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 "$auspack/usr/share/man/$seite" 2>&1 >/dev/null)"
done
test -s "$auspack/usr/share/locale/en/LC_MESSAGES/zub.mo"
# The installed program finds its English catalogue: the same failure, in English, with the same
# exit code as in German.
kein_chip="sim:$auspack/chip.bin,nochip"
set +e
LC_ALL=C.UTF-8 "$auspack/usr/bin/zub" read --port "$kein_chip" --type 24C02 >/dev/null 2>"$auspack/de.txt"
code_de=$?
LANG=en_US.UTF-8 LC_ALL= "$auspack/usr/bin/zub" read --port "$kein_chip" --type 24C02 >/dev/null 2>"$auspack/en.txt"
code_en=$?
set -e
test "$code_de" -ne 0 && test "$code_de" = "$code_en"
! cmp -s "$auspack/de.txt" "$auspack/en.txt"
rm -rf "$auspack"
echo "zub $version: package built, lintian clean, runs from dpkg -x, in German and English"

echo "== tests with sanitizers"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --timeout 300 -j "$jobs"

echo "== tests"
ctest --test-dir build --output-on-failure --timeout 300 -j "$jobs"
