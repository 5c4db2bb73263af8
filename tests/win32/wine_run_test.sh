#!/usr/bin/env bash
# The Wine runner's promises to CTest, which waits for a test's output to close as well as for
# the test to end: whatever the program left running, the run returns, its output closes, and
# nothing of the run is left behind (processes, the run's folder, its display's socket, which
# would otherwise use up the display numbers one run at a time), and no run writes into the
# template prefix the runs are copied from.
#
#   tests/win32/wine_run_test.sh     (WISKET_BUILD: the build tree whose template to use)
set -uo pipefail
runner="$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-run.sh"
work=$(mktemp -d)
failures=0
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Runs the Windows command line under the runner, its output through a pipe as CTest reads it;
# prints the output. A run that has not closed its output after 60 s fails (the runner itself
# gives a straggler 5 s).
run() {
  timeout 60 bash -c '"$0" "$@" 2>&1 | cat' "$runner" "$@"
  local code=$?
  if [ "$code" = 124 ]; then fail "the run's output was still open after 60 s: $*"; fi
}

# A Unix path as Windows programs of the prefix see it (Z: is the Unix root).
dos_path() {
  echo "Z:${1//\//\\}"
}

# Runs a program that starts a Unix process and ends as soon as that process has written its
# process id, display and prefix; the process then sleeps, with the prefix's environment or,
# with "env -u WINEPREFIX" as EXEC_PREFIX, without it. Reads what it wrote into pid, display
# and prefix; fails when it did not start.
run_straggler() {
  local name=$1 exec_prefix=$2
  local out="$work/$name.pid"
  printf '#!/bin/sh\necho "$$ ${DISPLAY#:} $WINEPREFIX" >%s.new\nmv %s.new %s\n' \
    "$out" "$out" "$out" >"$work/$name.sh"
  echo "exec $exec_prefix sleep 300" >>"$work/$name.sh"
  chmod +x "$work/$name.sh"
  printf '@echo off\r\nstart /unix %s\r\n:wait\r\nif not exist %s goto wait\r\n' "$work/$name.sh" \
    "$(dos_path "$out")" >"$work/$name.cmd"
  pid="" display="" prefix=""
  run cmd /c "$(dos_path "$work/$name.cmd")"
  read -r pid display prefix <"$out" 2>/dev/null
  [ -n "$pid" ] || fail "the program did not start its $name process"
}

# 1. A process started in the prefix that would outlive the program: a Unix process, which
#    wineserver does not know of, holding the run's output. It is stopped, the run's folder is
#    gone, and so is the display's socket, with its server.
run_straggler inside ""
if [ -n "$pid" ]; then
  # Any thread of any process: a process whose main thread has ended reads as a zombie.
  left=$(grep -lzxF "WINEPREFIX=$prefix" /proc/[0-9]*/task/[0-9]*/environ 2>/dev/null |
    cut -d/ -f3 | sort -u | tr '\n' ' ')
  if [ -n "$left" ]; then
    fail "processes of the run are still running: $left"
    kill -9 $left 2>/dev/null
  fi
  if [ -e "/tmp/.X11-unix/X$display" ] &&
    ! grep -qE " @?/tmp/\.X11-unix/X$display\$" /proc/net/unix; then
    fail "display :$display left its socket behind"
  fi
fi
# Other tests' runs may be under way; none whose runner has ended may be left.
for dir in "$WISKET_BUILD"/wine/runs/*; do
  owner=$(cat "$dir/.wisket-owner" 2>/dev/null || echo "")
  if [ -n "$owner" ] && ! kill -0 "$owner" 2>/dev/null; then
    fail "the folder of an ended run is left: $dir"
  fi
done

# 2. A process from outside the run that holds the run's output (it has left the prefix's
#    environment, so the runner cannot tell it is the run's): the output still closes.
run_straggler outside "env -u WINEPREFIX"
[ -z "$pid" ] || kill -9 "$pid" 2>/dev/null

# 3. A run's registry is its own: a value a run writes (and its server saves, as it does for a
#    kept prefix) is in that run's hive and in no template's.
probe="wisket-probe-$$-$RANDOM"
kept=$(WISKET_KEEP=1 run reg add 'HKCU\Software\WisketProbe' /v "$probe" /t REG_SZ /d "$probe" /f |
  sed -n 's/^wine-run: kept //p')
if [ -z "$kept" ] || ! grep -qF "$probe" "$kept/user.reg" 2>/dev/null; then
  fail "the registry write did not reach the run's own hive (kept prefix: '${kept:-none}')"
fi
for template in "$WISKET_BUILD"/wine/template-*; do
  if grep -qF "$probe" "$template/user.reg"; then fail "a run's registry write reached $template"; fi
done
for hive in system.reg user.reg userdef.reg; do
  for template in "$WISKET_BUILD"/wine/template-*; do
    if [ -n "$kept" ] && [ "$(stat -c %i "$kept/$hive")" = "$(stat -c %i "$template/$hive")" ]; then
      fail "the run's $hive is the template's own file"
    fi
  done
done
[ -z "$kept" ] || rm -rf "$(dirname "$kept")"

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "wine-run: all checks passed"
