#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang's libFuzzer (and AddressSanitizer, UBSan) over the
# portable core, the in-memory doubles and the literal oracles, then runs each for a bounded time.
#   bash scripts/fuzz.sh            every target for 60 s
#   bash scripts/fuzz.sh --smoke    every target for 20 s (what the test command runs)
#   bash scripts/fuzz.sh --seconds 600 [target ...]
# Prints, per target, the executions made and whether anything was found; exits non-zero on a
# finding. Crash inputs are kept in build/fuzz/findings/.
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

# WISKET_FUZZ_OUT: another build folder for the objects, corpora, logs and findings.
out=${WISKET_FUZZ_OUT:-$top/build/fuzz}
mkdir -p "$out/findings"
shopt -s nullglob
core=("$top"/engine/*.cpp "$top"/support/*.cpp "$top"/settings/*.cpp "$top"/doubles/*.cpp
      "$top"/oracles/*.cpp)
flags=(-std=c++17 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
       -I"$top" -w)

# One library of the core, built once per run, shared by every target.
# A changed header may change any object, so any header newer than the last build rebuilds all.
mkdir -p "$out/obj"
stamp=$out/obj/.stamp
rebuild_all=0
if [ ! -f "$stamp" ] || [ -n "$(find "$top/engine" "$top/support" "$top/settings" "$top/platform" \
     "$top/doubles" "$top/oracles" "$top/fuzz" -name '*.h' -newer "$stamp" -print -quit)" ]; then
  rebuild_all=1
fi
touch "$stamp.new"
objs=()
for src in "${core[@]}"; do
  obj=$out/obj/$(echo "${src#$top/}" | tr '/' '_').o
  if [ $rebuild_all = 1 ] || [ ! -f "$obj" ] || [ "$src" -nt "$obj" ]; then
    clang++ "${flags[@]}" -c "$src" -o "$obj" &
  fi
  objs+=("$obj")
done
wait
mv "$stamp.new" "$stamp"

[ ${#targets[@]} -gt 0 ] || for f in "$top"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done

status=0
for t in "${targets[@]}"; do
  bin=$out/$t
  clang++ "${flags[@]}" -fsanitize=fuzzer "$top/fuzz/$t.cpp" "${objs[@]}" -o "$bin"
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
