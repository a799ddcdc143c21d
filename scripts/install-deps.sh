#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building, running and testing ZUB need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git libusb-1.0-0-dev
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev python3 python3-pil
  gettext qt6-translations-l10n
  libgtest-dev libgmock-dev googletest libbenchmark-dev srecord
  clang libclang-rt-14-dev clang-format
  xvfb xauth fonts-dejavu-core
  sigrok-cli
  debhelper dpkg-dev fakeroot lintian desktop-file-utils man-db groff-base bsdextrautils
)
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
