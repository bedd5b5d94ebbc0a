#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fail when a tracked source, script or build file has no SPDX licence line
# among its first three lines.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git work tree: licence lines not checked" >&2
  exit 0
fi
missing=0
while IFS= read -r f; do
  [ -f "$f" ] || continue
  if ! head -n 3 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "no SPDX licence line: $f" >&2
    missing=1
  fi
done < <(git ls-files -- '*.cpp' '*.h' '*.sh' '*.py' '*.cmake' '*CMakeLists.txt' '*.in' '*.rc' '*.nsi' .ci/run)
[ "$missing" = 0 ] && echo "Every source file carries its licence line."
exit "$missing"
