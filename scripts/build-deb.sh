#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package zub_VERSION_ARCH.deb into build-deb/ from the files of this
# working copy (committed or not, ignored ones left out), in a fresh copy of its own: nothing
# is taken from another build directory. The tests are not run again there (nocheck); set
# DEB_BUILD_OPTIONS to run them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

version=$(sed -n 's/^project(zub VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
paket=$(dpkg-parsechangelog -S Version)
if [ "$version" != "$paket" ]; then
  echo "build-deb: CMakeLists.txt says $version, debian/changelog $paket" >&2
  exit 1
fi

ziel=build-deb
rm -rf "$ziel"
mkdir -p "$ziel/zub-$version"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$ziel/zub-$version"
else
  tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$ziel/zub-$version"
fi

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-nocheck parallel=$(nproc)}"
profile=()
case " $DEB_BUILD_OPTIONS " in *" nocheck "*) profile=(-Pnocheck) ;; esac
(cd "$ziel/zub-$version" && dpkg-buildpackage -us -uc -b "${profile[@]}") 2>&1 | tee "$ziel/build.log"
# The package's compiler flags (hardening, fortified sources) find what the build of the tests
# does not: a compiler warning there fails as it does there.
if grep -E '^[^ :]+:[0-9]+:[0-9]+: warning:' "$ziel/build.log"; then
  echo "build-deb: the compiler warned (above); see $ziel/build.log" >&2
  exit 1
fi
ls "$ziel"/zub_"$version"_*.deb
