#!/usr/bin/env bash
# The release command: builds both Windows presets, makes their zips and checks what a user
# will get.
#
#   bash scripts/package.sh        (after scripts/setup.sh)
#
# For each of win32 (i686) and win64 (x86_64):
# 1. configures and builds the preset (build/win32, build/win64), tests included;
# 2. makes build/<preset>/Wisket-<version>-<preset>.zip with `cpack --preset <preset>`;
# 3. unpacks the zip into a temporary folder and checks it: exactly one folder
#    Wisket-<version>-<preset> holding Wiskrun.exe, Wiskcfg.exe, Wiskrun.set, Wiskrun.chm and
#    ReadMe.txt; the programs of the right architecture, importing only DLLs that Windows
#    always takes from its system folder (the others are delay-loaded); the settings file byte
#    for byte as apps/common/Wiskrun.set; the help file as the build made it, with both
#    popup-topic files in its file list (chmls); the text as docs/ReadMe.txt with CR LF line
#    ends; each program's size within a tenth of the range the README gives; then, under Wine (scripts/wine-run.sh), the
#    cleaner run from that folder to its end with exit code 0 on an empty cache, and the
#    settings program opened there and closed again, neither changing the folder.
# Prints the zips' paths, and stops with a message naming the failure at the first one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# Wine wants a home folder; a bare CI shell may not say where it is.
export HOME=${HOME:-$(getent passwd "$(id -un)" | cut -d: -f6)}
export HOME=${HOME:-/root}

start=$(date +%s)
unpacked=$(mktemp -d "${TMPDIR:-/tmp}/wisket-package.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT

fail() {
  echo "package: FAILED: $*" >&2
  exit 1
}

. scripts/pe-machine.sh

check_package() {
  local preset=$1 zip=$2 name=$3 machine=$4
  local dir="$unpacked/$preset" folder
  folder="$dir/$name"
  mkdir -p "$dir"
  (cd "$dir" && cmake -E tar xf "$zip") || fail "$zip: cannot be unpacked"

  local want have
  want=$(printf '%s\n' "$name" "$name/ReadMe.txt" "$name/Wiskcfg.exe" "$name/Wiskrun.chm" \
    "$name/Wiskrun.exe" "$name/Wiskrun.set")
  list_files() { (cd "$dir" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort); }
  have=$(list_files)
  [ "$have" = "$want" ] || fail "$zip: holds $(tr '\n' ' ' <<<"$have")but should hold" \
    "exactly $(tr '\n' ' ' <<<"$want")"

  local exe
  for exe in Wiskrun.exe Wiskcfg.exe; do
    [ "$(pe_machine "$folder/$exe")" = "$machine" ] ||
      fail "$zip: $exe is not a program for machine $machine"
  done
  # The README says how large the programs are ("of about <low> to <high> KB"): each within a
  # tenth of that range, so that the figure is corrected when the programs grow or shrink.
  local range low high kb
  range=$(sed -n 's/.*of about \([0-9]*\) to \([0-9]*\) KB.*/\1 \2/p' README.md | head -n 1)
  read -r low high <<<"$range"
  [ -n "${low:-}" ] && [ -n "${high:-}" ] || fail "README.md names no program size (of about N to M KB)"
  for exe in Wiskrun.exe Wiskcfg.exe; do
    kb=$(($(stat -c %s "$folder/$exe") / 1024))
    [ "$kb" -ge $((low * 9 / 10)) ] && [ "$kb" -le $((high * 11 / 10)) ] ||
      fail "$zip: $exe is $kb KB, while README.md says about $low to $high KB"
  done
  # Known DLLs: the loader takes them from the system folder whatever lies beside the program.
  local known=' advapi32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll shell32.dll user32.dll '
  local dll
  for exe in Wiskrun.exe Wiskcfg.exe; do
    while read -r dll; do
      [[ $known == *" ${dll,,} "* ]] || fail "$zip: $exe imports $dll, which Windows may load" \
        "from the program's folder; delay-load it (cmake/delay-import.cmake)"
    done < <(objdump -p "$folder/$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  done

  cmp -s "build/$preset/dist/Wiskrun.chm" "$folder/Wiskrun.chm" ||
    fail "$zip: Wiskrun.chm is not the help file of the build"
  local inside popups
  inside=$(chmls -n list "$folder/Wiskrun.chm" 2>/dev/null) ||
    fail "$zip: chmls cannot list Wiskrun.chm"
  for popups in /Wiskrun_pop.txt /Wiskrun_pop_en.txt; do
    grep -qx "$popups" <<<"$inside" || fail "$zip: Wiskrun.chm holds no $popups"
  done

  cmp -s apps/common/Wiskrun.set "$folder/Wiskrun.set" ||
    fail "$zip: Wiskrun.set is not the default settings file apps/common/Wiskrun.set"
  sed 's/$/\r/' docs/ReadMe.txt | cmp -s - "$folder/ReadMe.txt" ||
    fail "$zip: ReadMe.txt is not docs/ReadMe.txt with CR LF line ends"
  if LC_ALL=C grep -q '[^[:print:][:space:]]' "$folder/ReadMe.txt"; then
    fail "$zip: ReadMe.txt is not plain ASCII"
  fi

  # The test skips itself without WISKET_PACKAGE, so a skip here means the folder was not seen.
  local log="$unpacked/$preset-run.log"
  if ! WISKET_PACKAGE="$folder" WISKET_DIST="$top/build/$preset/dist" LC_ALL=C.UTF-8 \
    scripts/wine-run.sh "build/$preset/package_test.exe" >"$log" 2>&1; then
    cat "$log" >&2
    fail "$zip: the programs did not run from the unpacked folder under Wine"
  fi
  if grep -q 'SKIPPED' "$log" || ! grep -q '\[  PASSED  \] 2 tests' "$log"; then
    cat "$log" >&2
    fail "$zip: the run from the unpacked folder was skipped or incomplete"
  fi
  [ "$(list_files)" = "$want" ] || fail "$zip: running the programs changed the folder"
}

zips=()
for preset in win32 win64; do
  case $preset in
    win32) machine=014c ;;
    win64) machine=8664 ;;
  esac
  echo "==== $preset: configure and build"
  cmake --preset "$preset" || fail "$preset: configure"
  cmake --build --preset "$preset" || fail "$preset: build"

  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "build/$preset/CMakeCache.txt")
  [ -n "$version" ] || fail "$preset: no project version in build/$preset/CMakeCache.txt"
  name="Wisket-$version-$preset"
  zip="$top/build/$preset/$name.zip"
  rm -f "$zip"

  echo "==== $preset: package"
  cpack --preset "$preset" || fail "$preset: cpack"
  [ -f "$zip" ] || fail "$preset: cpack made no $zip"

  echo "==== $preset: check"
  check_package "$preset" "$zip" "$name" "$machine"
  zips+=("$zip")
done

echo
echo "package: both packages checked in $(($(date +%s) - start)) s:"
printf '  %s\n' "${zips[@]}"
