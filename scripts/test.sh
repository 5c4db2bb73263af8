#!/usr/bin/env bash
# The test command: from a clean clone to every test run.
#
#   bash scripts/test.sh        (as root, or with sudo when packages are missing)
#
# 1. installs what is missing (scripts/setup.sh);
# 2. configures, builds and tests each preset in turn: native (the portable core and its unit
#    tests, with g++), native-clang (the same with clang), win32 and win64 (the 32- and 64-bit
#    programs and the tests that run them under Wine, six at a time, each in a private Wine
#    prefix and X display: scripts/wine-run.sh; no display of yours is needed or touched);
# 3. checks that the README's pictures still show the windows the GUI tests saw, makes and
#    checks the release zips (scripts/package.sh), checks the code's layout and
#    clang-tidy's findings (scripts/lint.sh), and runs the fuzz smoke test.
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

preset() {
  local name=$1
  step "configure $name" cmake --preset "$name" || return
  step "build $name" cmake --build --preset "$name" || return
  local failed_log="build/$name/Testing/Temporary/LastTestsFailed.log"
  rm -f "$failed_log"
  if ! step "test $name" ctest --preset "$name"; then
    # The failing tests' names go into the summary, where they are seen even when the output
    # above is cut short.
    if [ -f "$failed_log" ]; then
      results+=("          failed: $(cut -d: -f2- "$failed_log" | tr '\n' ' ')")
    fi
  fi
}

for name in native native-clang win32 win64; do
  preset "$name"
done

step "README screenshots" bash scripts/screenshots.sh --check build/win32
step "package" bash scripts/package.sh
step "lint" bash scripts/lint.sh
step "fuzz smoke" bash scripts/fuzz.sh --smoke

summary
