#!/usr/bin/env bash
# The test command: from a clean clone to every test run.
#
#   bash scripts/test.sh        (as root, or with sudo when packages are missing)
#
# 1. installs what is missing (scripts/setup.sh);
# 2. configures and builds both presets: native (the portable core and its unit tests) and
#    win32 (the programs and the tests that run under Wine);
# 3. runs the native tests, then the Win32 tests six at a time, each in a private Wine prefix
#    and X display (scripts/wine-run.sh); no display of yours is needed or touched;
# 4. runs the fuzz smoke test when scripts/fuzz.sh is there.
# Goes through every step even after a failing one, prints a summary, and exits non-zero if any
# step failed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# Wine wants a home folder; a bare CI shell may not say where it is.
export HOME=${HOME:-$(getent passwd "$(id -un)" | cut -d: -f6)}
export HOME=${HOME:-/root}

results=()
failed=0
start_all=$(date +%s)

step() {
  local name=$1
  shift
  local start
  start=$(date +%s)
  echo
  echo "==== $name"
  if "$@"; then
    results+=("ok      $(($(date +%s) - start))s  $name")
  else
    results+=("FAILED  $(($(date +%s) - start))s  $name")
    failed=1
    return 1
  fi
}

summary() {
  echo
  echo "==== summary ($(($(date +%s) - start_all))s in all)"
  printf '  %s\n' "${results[@]}"
  exit "$failed"
}

step "setup" bash scripts/setup.sh || summary

if step "configure native" cmake --preset native; then
  if step "build native" cmake --build --preset native; then
    step "test native" ctest --preset native
  fi
fi

if step "configure win32" cmake --preset win32; then
  if step "build win32" cmake --build --preset win32; then
    step "test win32" ctest --preset win32
  fi
fi

if [ -f scripts/fuzz.sh ]; then
  step "fuzz smoke" bash scripts/fuzz.sh --smoke
fi

summary
