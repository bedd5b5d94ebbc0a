#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Install the Debian packages Tavrelo needs to build, run and test.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev libx11-dev libxext-dev libxcb-xfixes0-dev libfontconfig-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  xvfb xauth x11-utils xdotool iproute2 util-linux procps
  fonts-liberation2 fonts-dejavu-core
  openbox mutter xfwm4 xfconf xwayland qt6-wayland dbus-daemon trayer
  python3-dbusmock python3-dbus python3-gi dunst
  clang libclang-rt-14-dev
  python3 lintian desktop-file-utils appstream dpkg-dev file gzip
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
