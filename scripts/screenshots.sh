#!/usr/bin/env bash
# Refreshes the README's pictures (docs/screenshots/) from the screenshots the GUI tests of a
# build tree took, each cut down to the window on the otherwise empty display.
#
#   bash scripts/screenshots.sh [--check] [build tree]   (default build/win32; run its tests first)
#
# --check writes nothing and fails when a picture no longer shows what the tests saw: another
# size, or more pixels different than the picture allows (the settings pages come out the same
# to the pixel in every run, so a thousandth; the progress bar's fill differs from run to run by
# up to several hundred pixels, 2% of the small Japanese picture in one run seen, so 4% for the
# cleaner).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
build=${1:-$top/build/win32}
shots=$build/screenshots
out=$top/docs/screenshots

# Test screenshot : picture in the README : pixels in 1,000 that --check lets differ.
pictures=(
  "wiskcfg-page1-english:settings-options:1"
  "wiskcfg-page1-english-9pt:settings-options-9pt:1"
  "wiskcfg_tree_page:settings-favorites:1"
  "wiskcfg-page1:settings-options-japanese:1"
  "wiskcfg-page2:settings-favorites-japanese:1"
  "cleaner-english:cleaner-progress:40"
  "cleaner-japanese:cleaner-progress-japanese:40"
  "report-english:report-window:1"
  "report-japanese:report-window-japanese:1"
)

mkdir -p "$out"
missing=0
stale=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for pair in "${pictures[@]}"; do
  IFS=: read -r shot picture allowed <<<"$pair"
  from=$shots/$shot.png
  to=$out/$picture.png
  if [ ! -f "$from" ]; then
    echo "screenshots: $from is missing; run the Win32 tests of $build first" >&2
    missing=1
    continue
  fi
  # The display is black around the window: -trim keeps the window alone. -strip drops the
  # creation time, so that an unchanged window gives an unchanged file.
  if [ "$check" = 0 ]; then
    convert "$from" -trim +repage -strip "$to"
    echo "screenshots: $to"
    continue
  fi
  convert "$from" -trim +repage -strip "$tmp/now.png"
  size_now=$(identify -format '%wx%h' "$tmp/now.png")
  size_then=$(identify -format '%wx%h' "$to" 2>/dev/null || echo none)
  if [ "$size_now" != "$size_then" ]; then
    echo "screenshots: $to is $size_then, the window is now $size_now" >&2
    stale=1
    continue
  fi
  differing=$(compare -metric AE "$tmp/now.png" "$to" null: 2>&1 || true)
  w=${size_now%x*}
  h=${size_now#*x}
  if ! [ "${differing%%.*}" -le $((w * h * allowed / 1000)) ] 2>/dev/null; then
    echo "screenshots: $to differs from the window in $differing pixels" >&2
    stale=1
  fi
done
if [ "$stale" = 1 ]; then
  echo "screenshots: the README's pictures are not the programs' any more;" \
    "run bash scripts/screenshots.sh and commit docs/screenshots/" >&2
fi
[ "$missing" = 0 ] && [ "$stale" = 0 ]
