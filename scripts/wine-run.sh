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
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 program.exe [arguments...]" >&2
  exit 2
fi

program=$1
shift

# Bump when the template recipe changes, so that existing build trees rebuild their template.
readonly TEMPLATE_RECIPE=6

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

export WINEDEBUG=-all
unset WINESERVER WINELOADER
user_name=$(id -un)

# Files of the template that a run shares by hard link: the system's program and library files,
# which nothing writes. Everything else (registry, ini files, the user's folders) is copied.
readonly SHARED_REGEX='\./drive_c/windows/.*\.(dll|exe|nls|sys|drv|vxd|ocx|cpl|acm|tlb|ds|ax|com|msstyles|icm|mod)'

make_template() {
  local stamp="$template/.wisket-template"
  local want
  # The prefix keeps a cache of the installed fonts, so new fonts make a new template too.
  want="recipe $TEMPLATE_RECIPE, $WINEARCH, $(wine --version 2>/dev/null), user $user_name, fonts $(
    ls -R /usr/share/wine/fonts /usr/share/fonts 2>/dev/null | md5sum | cut -c1-12)"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then return; fi

  exec 8>"$wine_root/template.lock"
  flock 8
  # Another run may have built it while this one waited for the lock.
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then exec 8>&-; return; fi

  echo "wine-run: preparing the template prefix in $template (once per build tree)" >&2
  local fresh="$wine_root/template.new.$$"
  rm -rf "$fresh" "$template"
  (
    export WINEPREFIX="$fresh"
    # Without these the first boot offers to download the Mono and Gecko add-ons.
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
    # Japanese texts in an English prefix need a font that has the glyphs; the default GUI
    # fonts follow this replacement.
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS UI Gothic" /t REG_SZ \
      /d IPAPGothic /f >/dev/null 2>&1
    # A crashing program ends instead of waiting for someone to close the crash dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      >/dev/null 2>&1
    # Xvfb has no window manager. Left managed, every visible window that closes waits two
    # seconds for a window manager to confirm it, and so does the end of its process.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
  )
  # The user's folders must not lead out of the prefix into the real home folder.
  local userdir="$fresh/drive_c/users/$user_name"
  local link
  for link in "$userdir"/*; do
    if [ -L "$link" ]; then rm -f "$link" && mkdir -p "$link"; fi
  done
  rm -f "$fresh/wineserver"
  (cd "$fresh" && find . -type f ! -regextype posix-extended ! -iregex "$SHARED_REGEX" -print0) \
    >"$fresh/.wisket-copied"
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
xvfb_pid=""
server_started=""
relay_pids=""

# Waits up to SECONDS for a child of this script to end; fails if it has not.
wait_for() {
  local pid=$1 tenths=$(($2 * 10))
  while kill -0 "$pid" 2>/dev/null; do
    tenths=$((tenths - 1))
    [ "$tenths" -gt 0 ] || return 1
    sleep 0.1
  done
  wait "$pid" 2>/dev/null || true
}

# Every process still attached to the run's prefix, found by its environment: the server does
# not stop clients that are waiting in a system call, a program the test started may outlive the
# test, and a system process (the desktop, services) that was still starting when the server
# went down can miss the server's end and run on. Each thread's environment is read, not only
# the process's: a Wine process whose main thread has ended runs on in its other threads, and
# the environment of the ended one reads empty. Looks again until a look finds none: a process
# forked after a look has a parent of this run that the look found, so the next one finds it.
kill_prefix_processes() {
  local pass files f pid
  for pass in $(seq 1 50); do
    # One command, run without WINEPREFIX, so that the look does not find itself.
    files=$(env -u WINEPREFIX timeout 10 grep -lzxF "WINEPREFIX=$prefix" \
      /proc/[0-9]*/task/[0-9]*/environ 2>/dev/null || true)
    [ -n "$files" ] || return 0
    for f in $files; do
      pid=${f#/proc/}
      pid=${pid%%/*}
      [ "$pid" != "$$" ] && kill -9 "$pid" 2>/dev/null || true
    done
    sleep 0.05
  done
  echo "wine-run: processes of $prefix are still running" >&2
}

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
  kill_prefix_processes
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait_for "$xvfb_pid" 5 || kill -9 "$xvfb_pid" 2>/dev/null || true
  fi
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

# A display of its own. Numbers from 300 up stay clear of displays people start by hand. A number
# is free when no server listens on it: a socket file that a server killed outright left behind
# does not count (Xvfb takes the name over), or such files would use the numbers up one by one.
# A number another run takes at the same moment makes Xvfb give up at once, and the next one is
# tried.
display_in_use() {
  grep -qE " @?/tmp/\.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}
start_xvfb() {
  local display_file="$run/display" n tries
  n=$((300 + RANDOM % 600))
  for tries in $(seq 1 50); do
    n=$(((n + 1) % 1000))
    [ "$n" -ge 300 ] || n=300
    if display_in_use "$n"; then continue; fi
    : >"$display_file"
    env -u WINEPREFIX Xvfb ":$n" -displayfd 7 -screen 0 1280x1024x24 -nolisten tcp -noreset \
      7>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    # Xvfb writes its number to the file once it accepts clients.
    while kill -0 "$xvfb_pid" 2>/dev/null; do
      if [ -s "$display_file" ]; then export DISPLAY=":$n"; return 0; fi
      sleep 0.01
    done
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  echo "wine-run: no free X display for Xvfb" >&2
  return 1
}
start_xvfb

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
export WISKET_FAVORITES="C:\\users\\$user_name\\Favorites"
export WISKET_SCREENSHOTS="$build/screenshots"
export WISKET_WINE
WISKET_WINE=$(command -v wine)
mkdir -p "$WISKET_SCREENSHOTS"

# In the background, so that a signal to this script runs the cleanup at once instead of after
# the program.
set +e
timeout --kill-after=10 "${WISKET_TIMEOUT:-600}" wine "$program" "$@" >&5 2>&6 5>&- 6>&- &
program_pid=$!
exec 5>&- 6>&-
wait "$program_pid"
code=$?
set -e
exit "$code"
