#!/usr/bin/env bash
# Times the settings program's favourites page (tools/favorites_timing.exe) and its start to a
# drawn, answering window against a minimal window program (tools/start_timing.exe), each in a
# Wine prefix of its own (scripts/wine-run.sh), with every process of the prefix and its X
# server bound to one processor (scripts/pin.sh says why). Not part of the tests.
#
#   bash scripts/favorites-speed.sh [--build DIR] [--cpu N | --unpinned] [--start-only |
#                                   --page-only] [favorites_timing options...]
#
#   --build DIR    the Win32 build tree (default build/win32)
#   --cpu N        the processor to bind to (default: the idlest one just before the start)
#   --unpinned     bind to none
#   --start-only   time only the start; --page-only only the favourites page
#   --ok           time only OK over 1,000 changed ticks (tools/ok_timing.exe; its options
#                  --reps R, --count N, --program <Wiskcfg.exe> follow)
# Other options go to favorites_timing (--reps R, --program <Wiskcfg.exe>, --only <folder>).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/win32
pin_cpu=""
start=1 page=1 ok=0
args=("$@")
rest=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift ;;
    --cpu) pin_cpu=$2; shift ;;
    --unpinned) pin_cpu=none ;;
    --start-only) page=0 ;;
    --page-only) start=0 ;;
    --ok) start=0 page=0 ok=1 ;;
    *) rest+=("$1") ;;
  esac
  shift
done
. "$top/scripts/pin.sh"
pin_self "$pin_cpu" ${args[@]+"${args[@]}"}
build=$(cd "$build" && pwd)
echo "favorites-speed: $(pin_describe), load:$(uptime | sed 's/.*load average://')" >&2
if [ $start = 1 ]; then
  "$top/scripts/wine-run.sh" "$build/tools/start_timing.exe"
fi
if [ $page = 1 ]; then
  "$top/scripts/wine-run.sh" "$build/tools/favorites_timing.exe" ${rest[@]+"${rest[@]}"}
fi
if [ $ok = 1 ]; then
  "$top/scripts/wine-run.sh" "$build/tools/ok_timing.exe" ${rest[@]+"${rest[@]}"}
fi
echo "favorites-speed: load after:$(uptime | sed 's/.*load average://')" >&2
