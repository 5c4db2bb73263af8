#!/usr/bin/env bash
# Runs one Windows program under Wine, isolated: a private prefix and a private X display of its
# own, both removed afterwards whatever happens. CMake uses it as the emulator of every Win32
# test, and CTest runs those in parallel, so nothing here is shared between runs except the
# read-only template prefix.
#
#   scripts/wine-run.sh program.exe [arguments...]
#
# Environment (all optional):
#   WISKET_BUILD     build tree that holds the template and the run prefixes; default: the parent
#                    of WISKET_DIST, else the nearest folder above the program with a
#                    CMakeCache.txt, else a folder of the user's in /tmp
#   WISKET_TIMEOUT   seconds before the program is stopped (default 600); exit code 124 then
#   WISKET_KEEP=1    keep the run prefix (its path is printed) for a look afterwards
#
# The program sees, besides WINEPREFIX and DISPLAY:
#   WISKET_DIST         the built programs (default <build>/dist)
#   WISKET_TOOLS        the test tools (default <build>/tools)
#   WISKET_PREFIX       the run's prefix as a Unix path
#   WISKET_FAVORITES    the user's favourites folder as a Windows path
#   WISKET_SCREENSHOTS  where screenshots go, as a Unix path (<build>/screenshots)
#   WISKET_WINE         the wine loader, to start a program under a different locale
#   WISKET_WINE64       the loader for 64-bit programs (the 64-bit one where there is one)
#   WISKET_TEMPLATE     the template prefix the run's prefix was copied from, as a Unix path
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 program.exe [arguments...]" >&2
  exit 2
fi

program=$1
shift

find_build_tree() {
  if [ -n "${WISKET_BUILD:-}" ]; then echo "$WISKET_BUILD"; return; fi
  if [ -n "${WISKET_DIST:-}" ]; then dirname "$WISKET_DIST"; return; fi
  local dir
  dir=$(cd "$(dirname "$program")" 2>/dev/null && pwd || echo /)
  while [ "$dir" != "/" ]; do
    if [ -f "$dir/CMakeCache.txt" ]; then echo "$dir"; return; fi
    dir=$(dirname "$dir")
  done
  echo "${TMPDIR:-/tmp}/wisket-wine-$(id -u)"
}

# The prefix's architecture follows the program's: a 32-bit build tree gets a 32-bit prefix (as on
# 32-bit Windows), a 64-bit one a 64-bit prefix with its 32-bit subsystem.
. "$(dirname "${BASH_SOURCE[0]}")/pe-machine.sh"
. "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
if [ "$(pe_machine "$program")" = 8664 ]; then
  export WINEARCH=win64
else
  export WINEARCH=win32
fi

build=$(find_build_tree)
mkdir -p "$build"
build=$(cd "$build" && pwd)
wine_root="$build/wine"
template="$wine_root/template-$WINEARCH"
mkdir -p "$wine_root/runs"

user_name=$(id -un)

# Files of the template that a run shares by hard link: the system's program and library files,
# which nothing writes. Everything else (registry, ini files, the user's folders) is copied.
readonly SHARED_REGEX='\./drive_c/windows/.*\.(dll|exe|nls|sys|drv|vxd|ocx|cpl|acm|tlb|ds|ax|com|msstyles|icm|mod)'

make_template() {
  local stamp="$template/.wisket-template"
  local want
  # The prefix keeps a cache of the installed fonts, so new fonts make a new template too.
  want="recipe $WINE_PREFIX_RECIPE, $WINEARCH, $(wine --version 2>/dev/null), user $user_name, fonts $(
    ls -R /usr/share/wine/fonts /usr/share/fonts 2>/dev/null | md5sum | cut -c1-12)"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then return; fi

  exec 8>"$wine_root/template.lock"
  flock 8
  # Another run may have built it while this one waited for the lock.
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then exec 8>&-; return; fi

  echo "wine-run: preparing the template prefix in $template (once per build tree)" >&2
  local fresh="$wine_root/template.new.$$"
  rm -rf "$fresh" "$template"
  wine_prefix_boot "$fresh"
  rm -f "$fresh/wineserver"
  # -regextype is an option, not a test: it comes first and is never negated.
  (cd "$fresh" && find . -regextype posix-extended -type f ! -iregex "$SHARED_REGEX" -print0) \
    >"$fresh/.wisket-copied"
  # The registry is written in place wherever a file has more than one link, so a run that shared
  # these would write into the template and into every other run.
  local hive
  for hive in system.reg user.reg userdef.reg; do
    if ! tr '\0' '\n' <"$fresh/.wisket-copied" | grep -qx "\./$hive"; then
      echo "wine-run: the template's copy list lacks $hive; refusing to share it" >&2
      rm -rf "$fresh"
      exit 1
    fi
  done
  echo "$want" >"$fresh/.wisket-template"
  mv "$fresh" "$template"
  exec 8>&-
}

# Removes what runs that were killed outright (SIGKILL leaves no chance to clean up) left behind.
sweep_stale_runs() {
  local dir pid
  for dir in "$wine_root"/runs/*; do
    [ -d "$dir" ] || continue
    pid=$(cat "$dir/.wisket-owner" 2>/dev/null || echo "")
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      WINEPREFIX="$dir/prefix" wineserver -k9 2>/dev/null || true
      rm -rf "$dir"
    fi
  done
}

make_template
sweep_stale_runs

run=$(mktemp -d "$wine_root/runs/run.XXXXXX")
echo $$ >"$run/.wisket-owner"
prefix="$run/prefix"
server_started=""
relay_pids=""

cleanup() {
  local code=$?
  trap - EXIT INT TERM HUP
  # A kept prefix is worth a registry saved to disk; otherwise the prefix is thrown away, and
  # killing outright saves the server writing it (most of a second).
  if [ -n "$server_started" ]; then
    if [ "${WISKET_KEEP:-0}" = 1 ]; then
      WINEPREFIX="$prefix" timeout 30 wineserver -k 2>/dev/null || true
    else
      WINEPREFIX="$prefix" timeout 10 wineserver -k9 2>/dev/null || true
    fi
  fi
  # Whatever the server left running, even a process the program started and left behind.
  wine_prefix_kill "$prefix"
  xvfb_stop
  # Nothing of the run writes to the relays any more: they end once they have passed the rest on,
  # unless a process from outside the run holds their pipes.
  local relay
  for relay in $relay_pids; do
    if ! wait_for "$relay" 5; then
      kill -9 "$relay" 2>/dev/null || true
      wait "$relay" 2>/dev/null || true
      echo "wine-run: a process outside the run held its output open; stopped passing it on" >&2
    fi
  done
  if [ "${WISKET_KEEP:-0}" = 1 ]; then
    echo "wine-run: kept $prefix" >&2
  else
    rm -rf "$run"
  fi
  exit "$code"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# A private copy: hard links for the shared system files, real copies for everything else.
cp -al "$template" "$prefix"
(cd "$template" && xargs -0 -r cp -p --parents --remove-destination -t "$prefix" \
  <.wisket-copied)

export WINEPREFIX="$prefix"

# A display of its own (stopped by the cleanup).
xvfb_start

# Wine's processes write to pipes of the run's own, which this script passes on to its caller.
# The caller's output (CTest's pipe) is then held by nothing of Wine's, so a process that escaped
# the cleanup cannot keep the caller waiting for the end of the output. The relays and Xvfb are
# started without WINEPREFIX, so that the search for the run's processes leaves them be.
mkfifo "$run/stdout" "$run/stderr"
env -u WINEPREFIX cat "$run/stdout" &
relay_pids=$!
env -u WINEPREFIX cat "$run/stderr" >&2 &
relay_pids="$relay_pids $!"
exec 5>"$run/stdout" 6>"$run/stderr"

# One wineserver for the whole run, so that every program the test starts attaches at once.
wineserver -p >&5 2>&6
server_started=1

export WISKET_DIST="${WISKET_DIST:-$build/dist}"
export WISKET_TOOLS="${WISKET_TOOLS:-$build/tools}"
export WISKET_PREFIX="$prefix"
export WISKET_TEMPLATE="$template"
export WISKET_FAVORITES="C:\\users\\$user_name\\Favorites"
export WISKET_SCREENSHOTS="$build/screenshots"
# A 64-bit program started through the 32-bit loader runs as a child of start.exe, after a
# moment in which the loader itself is listed under the program's name; the 64-bit loader starts
# it as the process it names.
export WISKET_WINE WISKET_WINE64
WISKET_WINE=$(command -v wine)
WISKET_WINE64=$WISKET_WINE
if [ "$WINEARCH" = win64 ] && [ -x /usr/lib/wine/wine64 ]; then WISKET_WINE64=/usr/lib/wine/wine64; fi
mkdir -p "$WISKET_SCREENSHOTS"

# In the background, so that a signal to this script runs the cleanup at once instead of after
# the program.
set +e
loader=$WISKET_WINE
[ "$WINEARCH" = win32 ] || loader=$WISKET_WINE64
timeout --kill-after=10 "${WISKET_TIMEOUT:-600}" "$loader" "$program" "$@" >&5 2>&6 5>&- 6>&- &
program_pid=$!
exec 5>&- 6>&-
wait "$program_pid"
code=$?
set -e
exit "$code"
