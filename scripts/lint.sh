#!/usr/bin/env bash
# The lint command: layout, then clang-tidy over every translation unit of the project's own.
#
#   bash scripts/lint.sh [-j N] [file.cpp ...]
#
# 1. clang-format --dry-run --Werror over every tracked .cpp and .h (the root .clang-format),
#    every #include against the folder arrows of docs/architecture.md
#    (scripts/include_arrows.py), and the README's rule table against the code
#    (scripts/rule_table.py);
# 2. clang-tidy (the root .clang-tidy; every finding is an error) over
#    - the portable core, the doubles, the unit tests and the benchmarks, from the compile
#      commands of the native-clang preset's tree (build/native-clang), which it configures;
#    - the fuzz targets, from the compile commands of the fuzz preset's tree (build/fuzz), which
#      it configures;
#    - the Windows-only sources (platform/win32, apps, tests/win32, tools), from the compile
#      commands of the win32 preset's tree (build/win32), which it configures, parsed by clang
#      as --target=i686-w64-mingw32 over the MinGW-w64 headers and libstdc++ that the real
#      build compiles against (clang's own intrinsics headers in place of GCC's). Only the
#      32-bit flavour is checked: the 64-bit build compiles the same sources with the same
#      headers.
#    The shipped code (engine, support, settings, platform, apps) also gets clang's static
#    analyzer (clang-analyzer-*); over the tests as well it would triple the time of the run.
# Files given on the command line narrow step 2 to those translation units.
# Runs N clang-tidy processes at a time (default: one per processor), prints each failing
# unit's findings and then the list of failing files, and exits non-zero on any finding. Only
# configures the three trees, never builds them: about 3.5 minutes on 2 cores, 40 s on 15.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

jobs=$(nproc)
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift ;;
    -j*) jobs=${1#-j} ;;
    *) only+=("$(realpath "$1")") ;;
  esac
  shift
done

start=$(date +%s)
status=0
out=$top/build/lint
mkdir -p "$out"

# ---- 1. layout
echo "lint: clang-format over $(git ls-files '*.cpp' '*.h' | wc -l) files"
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror 2>"$out/format.log"; then
  cat "$out/format.log"
  echo "lint: layout differs from .clang-format in:"
  grep -o '^[^:]*\.\(cpp\|h\):' "$out/format.log" | sort -u | sed 's/:$//; s/^/  /'
  status=1
fi

# ---- 1b. include arrows: which folder may include which (docs/architecture.md)
echo "lint: include arrows, the README's rule table"
if ! python3 scripts/include_arrows.py "$top"; then status=1; fi
if ! python3 scripts/rule_table.py "$top"; then status=1; fi

# ---- 2. compile commands
configure() {
  if ! cmake --preset "$1" >"$out/configure-$1.log" 2>&1; then
    cat "$out/configure-$1.log"
    echo "lint: configuring the $1 preset failed"
    exit 1
  fi
}
configure native-clang
configure fuzz
configure win32

# The cross compiler's own search path, less GCC's private headers (its intrinsics and fixed-up
# C headers, which clang does not parse): clang brings its own of those.
mingw_cxx=i686-w64-mingw32-g++-posix
gcc_dir=$(dirname "$("$mingw_cxx" -print-libgcc-file-name)")
mingw_includes=$("$mingw_cxx" -x c++ -E -v /dev/null 2>&1 |
  sed -n '/#include <...> search starts here:/,/End of search list./p' | sed '1d;$d' |
  xargs -n1 realpath | grep -v -x -F -e "$(realpath "$gcc_dir/include")" \
    -e "$(realpath "$gcc_dir/include-fixed")")

# ---- 3. clang-tidy
# The units and their merged compile commands (scripts/lint_units.py), longest first.
if ! python3 scripts/lint_units.py "$top" "$out/compile_commands.json" "$mingw_includes" \
  >"$out/units.txt"; then
  echo "lint: could not merge the compile commands"
  exit 1
fi
mapfile -t units <"$out/units.txt"
if [ ${#only[@]} -gt 0 ]; then
  mapfile -t units < <(printf '%s\n' "${units[@]}" | grep -F -x -f <(printf '%s\n' "${only[@]}"))
  [ ${#units[@]} -gt 0 ] || { echo "lint: none of the files given is a translation unit"; exit 1; }
fi
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
rm -rf "$out/tidy"
mkdir -p "$out/tidy"
echo "lint: clang-tidy over ${#units[@]} translation units, $jobs at a time"
# The shipped code also gets the static analyzer (see the header).
analyzer='clang-analyzer-*,-clang-analyzer-optin.osx.*,-clang-analyzer-osx.*'
# shellcheck disable=SC2016
printf '%s\0' "${units[@]}" | xargs -0 -P "$jobs" -I{} bash -c '
  out=$1 unit=$2 top=$3 analyzer=$4 tidy=$5
  log=$out/tidy/$(echo "${unit#"$top"/}" | tr / _).log
  extra=()
  case ${unit#"$top"/} in
    engine/* | support/* | settings/* | platform/* | apps/*) extra=(--checks="$analyzer") ;;
  esac
  if ! "$tidy" -p "$out" --quiet "${extra[@]}" "$unit" >"$log.raw" 2>&1; then
    echo "$unit" >>"$out/tidy/failed"
  fi
  grep -v -E "^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$" "$log.raw" >"$log"
  rm -f "$log.raw"
' bash "$out" {} "$top" "$analyzer" "$tidy"

if [ -s "$out/tidy/failed" ]; then
  status=1
  sort "$out/tidy/failed" | while read -r f; do
    echo
    echo "==== ${f#$top/}"
    cat "$out/tidy/$(echo "${f#"$top"/}" | tr / _).log"
  done
  echo
  echo "lint: clang-tidy findings in:"
  sort "$out/tidy/failed" | sed "s|^$top/|  |"
fi

echo "lint: $([ $status = 0 ] && echo clean || echo FAILED) in $(($(date +%s) - start))s"
exit $status
