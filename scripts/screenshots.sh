#!/usr/bin/env bash
# Refreshes the README's pictures (docs/screenshots/) from the screenshots the GUI tests of a
# build tree took, each cut down to the window on the otherwise empty display.
#
#   bash scripts/screenshots.sh [build tree]      (default build/win32; run its tests first)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/win32}
shots=$build/screenshots
out=$top/docs/screenshots

# Test screenshot -> picture in the README.
pictures=(
  "wiskcfg-page1:settings-options"
  "wiskcfg_tree_page:settings-favorites"
  "cleaner-english:cleaner-progress"
  "cleaner-japanese:cleaner-progress-japanese"
)

mkdir -p "$out"
missing=0
for pair in "${pictures[@]}"; do
  from=$shots/${pair%%:*}.png
  to=$out/${pair#*:}.png
  if [ ! -f "$from" ]; then
    echo "screenshots: $from is missing; run the Win32 tests of $build first" >&2
    missing=1
    continue
  fi
  # The display is black around the window: -trim keeps the window alone. -strip drops the
  # creation time, so that an unchanged window gives an unchanged file.
  convert "$from" -trim +repage -strip "$to"
  echo "screenshots: $to"
done
exit "$missing"
