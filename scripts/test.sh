#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Build Tavrelo and run every test: the normal build, then the unit tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then the Debian
# package, checked by lintian (no error allowed) and the two validators, then
# the Windows core cross-built with mingw-w64 and its tests under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
# The options are given in full: the run command builds into the same folder
# with the tests and benchmarks off, and a cache would keep them off.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRELO_DESKTOP=ON -DTAVRELO_TESTS=ON -DTAVRELO_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVRELO_SANITIZE=ON -DTAVRELO_DESKTOP=OFF -DTAVRELO_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs" --timeout 300 -LE "real-window|soak")

cmake --build build -j"$jobs" --target package
deb=$(ls build/tavrelo_*_amd64.deb)
# lintian exits non-zero on errors only; warnings are listed for the reader.
lintian --fail-on error "$deb"
# The validators check the files as the package holds them.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
echo "Package $deb checked."
./scripts/check-licence-lines.sh

# The Windows core, cross-built with mingw-w64; its tests run under wine in the
# build's own prefix, whose server stays up between the test programs and is
# stopped at the end.
export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
stop_wine() { if [ -d "$WINEPREFIX" ] && command -v wineserver >/dev/null; then wineserver -k >/dev/null 2>&1 || true; fi; }
trap 'rm -rf "$unpacked"; stop_wine' EXIT
./scripts/build-windows.sh
ctest --test-dir build-windows --output-on-failure -j"$jobs" --timeout 300
