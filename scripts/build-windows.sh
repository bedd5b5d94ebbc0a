#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-build the Windows core, its Win32 ports, its tests, the console program
# tavrelo-cli.exe, the desktop program tavrelo.exe and the installer
# tavrelo-<version>-win64-setup.exe into build-windows/, with mingw-w64 (posix threads).
# The tests run under wine: ctest --test-dir build-windows
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake make
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  googletest nlohmann-json3-dev
  wine wine64
  util-linux
  nsis
  xvfb openbox trayer xdotool imagemagick x11-apps x11-utils x11-xserver-utils iproute2 procps fonts-liberation2 python3
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-windows -j"$jobs"
