#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ in the fuzz preset's tree (clang's libFuzzer, AddressSanitizer
# and UBSan over the portable core, the in-memory doubles and the literal oracles), then runs each
# for a bounded time.
#   bash scripts/fuzz.sh            every target for 60 s
#   bash scripts/fuzz.sh --smoke    every target for 20 s (what the test command runs)
#   bash scripts/fuzz.sh --seconds 600 [target ...]
# Prints, per target, the executions made and whether anything was found; exits non-zero on a
# finding. Crash inputs are kept in build/fuzz/findings/; the binaries are build/fuzz/<target>.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) seconds=20 ;;
    --seconds) seconds=$2; shift ;;
    *) targets+=("$1") ;;
  esac
  shift
done

# WISKET_FUZZ_OUT: another build tree for the fuzz preset, with its corpora, logs and findings.
out=${WISKET_FUZZ_OUT:-$top/build/fuzz}
mkdir -p "$out/findings"
shopt -s nullglob
[ ${#targets[@]} -gt 0 ] || for f in "$top"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done

# The fuzz preset's tree (fuzz/CMakeLists.txt): the targets and the instrumented core.
cd "$top"
if ! cmake --preset fuzz -B "$out" >"$out/configure.log" 2>&1; then
  cat "$out/configure.log"
  echo "fuzz: configuring the fuzz preset failed"
  exit 1
fi
cmake --build "$out" --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
  bin=$out/$t
  corpus=$out/corpus/$t
  mkdir -p "$corpus"
  [ -d "$top/fuzz/seeds/$t" ] && cp -n "$top/fuzz/seeds/$t"/* "$corpus"/ 2>/dev/null || true
  log=$out/$t.log
  set +e
  "$bin" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/findings/$t-" -print_final_stats=1 >"$log" 2>&1
  rc=$?
  set -e
  execs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  if [ $rc -eq 0 ]; then
    echo "fuzz: $t: ${execs:-?} executions in ${seconds}s, no findings"
  else
    echo "fuzz: $t: FINDING after ${execs:-?} executions (exit $rc); see $log"
    grep -m5 -E 'ERROR|SUMMARY|Test unit written' "$log" || true
    status=1
  fi
done
exit $status
