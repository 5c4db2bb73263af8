#!/usr/bin/env bash
# Times the real cleaner against the floor: Wiskrun.exe against tools/cachefloor.exe, which only
# enumerates the same cache and deletes the same entries, in both of its fetch modes: one call
# per entry into a kept block, as the cleaner fetches (--one-call), and the two calls per entry
# of a sizing call and an exact block. All run in one Wine prefix, seeded once with N entries (a
# third each normal, history and cookie) and 1,000 favourites, its cache index saved and restored
# before every run, in rotated order. Prints the wall and processor times, their medians, fastest
# and slowest runs, and the median of the ratios of the runs made in each repetition.
#
# The whole script, and so every process of the prefix and the X server, runs bound to one
# processor (scripts/pin.sh says why); --unpinned lets them run anywhere. A run's processor time
# is that of the program and of the prefix's lasting processes (the Wine server, the desktop,
# the services) and the X server while it ran.
#
# Both programs pay the same fixed costs of the window system: the floor shows a window of the
# cleaner's kind for the length of its work (cachefloor --window), and the prefix's X windows
# are unmanaged. Xvfb has no window manager, and a managed window that closes waits two seconds
# for one to confirm it; a desktop's window manager confirms at once, so that wait is not part
# of the cleaner's cost.
#
#   bash scripts/e2e-speed.sh [--entries N] [--reps R] [--build DIR] [--display N]
#                             [--many-favorites F] [--profile] [--cpu N | --unpinned]
#                             [--preview | --preview-only]
#
#   --entries N   cache entries to seed (default 30000; Wine's cache holds about 60,000)
#   --reps R      repetitions of each program (default 5)
#   --build DIR   the Win32 build tree with dist/ and tools/ (default build/win32)
#   --display N   X display number for Xvfb (default: a free one from 300 up)
#   --many-favorites F
#                 then time the cleaner on the same cache with F favourites (in 200 folders)
#                 against 10 favourites, alternating, and how soon it answers Cancel clicked
#                 in each of its phases (tools/cancel_timing.exe --phase, 100 ms after the
#                 phase's caption appeared in its label; the two searches, which take a few
#                 milliseconds, at once), with F favourites; in the first two with 10
#   --profile     then run the cleaner once more with clocks on (tools/wiskrun_timed, built with
#                 the tree), on the same cache, and print where its time went:
#                 each phase, and every call into the cache, collation, profiles, files, event
#                 clock and window; with --many-favorites also with F favourites and with 10,
#                 twice each in turn
#   --preview     first time `Wiskrun.exe /preview /quiet`, which decides everything, deletes
#                 nothing and shows no window, against `cachefloor --one-call --keep`, which
#                 only enumerates the same cache (no window, no delete calls), and
#                 `/preview /quiet /log:FILE`, which also keeps the run's record (as a preview
#                 shown in the report window does) and writes it out; rotated, R times
#   --preview-only  that and nothing else
#   --cpu N       the processor to bind to (default: the idlest one just before the start)
#   --unpinned    bind to none
#
# The prefix lives in DIR/speed and is made afresh (about 10 s); seeding takes about 1 ms per
# entry. Not part of the tests: at 30,000 entries one run takes a while.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
entries=30000
reps=5
build=$top/build/win32
display=""
many=0
profile=0
preview=0 main=1
pin_cpu=""
args=("$@")
while [ $# -gt 0 ]; do
  case "$1" in
    --entries) entries=$2; shift ;;
    --reps) reps=$2; shift ;;
    --build) build=$2; shift ;;
    --display) display=$2; shift ;;
    --many-favorites) many=$2; shift ;;
    --profile) profile=1 ;;
    --preview) preview=1 ;;
    --preview-only) preview=1 main=0 ;;
    --cpu) pin_cpu=$2; shift ;;
    --unpinned) pin_cpu=none ;;
    *) echo "usage: $0 [--entries N] [--reps R] [--build DIR] [--display N] [--many-favorites F] [--profile] [--cpu N | --unpinned] [--preview | --preview-only]" >&2; exit 2 ;;
  esac
  shift
done
. "$top/scripts/pin.sh"
pin_self "$pin_cpu" ${args[@]+"${args[@]}"}
echo "e2e-speed: $(pin_describe)" >&2
tps=$(ticks_per_second)
build=$(cd "$build" && pwd)
for f in dist/Wiskrun.exe tools/cachetool.exe tools/cachefloor.exe tools/cancel_timing.exe; do
  [ -f "$build/$f" ] || { echo "e2e-speed: $build/$f is missing; build the win32 tree first" >&2; exit 1; }
done

work=$build/speed
rm -rf "$work"
mkdir -p "$work"
. "$top/scripts/wine-prefix.sh"
export WINEPREFIX=$work/prefix
cleanup() {
  wineserver -k 2>/dev/null || true
  wine_prefix_kill "$WINEPREFIX"
  xvfb_stop
}
trap cleanup EXIT

xvfb_start "$display"
echo "e2e-speed: preparing the prefix" >&2
wine_prefix_boot "$WINEPREFIX"
wineserver -p
user=$(id -un)
userdir=$WINEPREFIX/drive_c/users/$user

# The program folder: the cleaner and its settings (history, expired cookies, root links).
prog=$work/program
mkdir -p "$prog"
cp "$build/dist/Wiskrun.exe" "$prog/"
printf ' 11 \r\n\r\n\r\n0\r\n0\r\n' >"$prog/Wiskrun.set"
cleaner="Z:$(echo "$prog/Wiskrun.exe" | tr '/' '\\')"
tools="Z:$(echo "$build/tools" | tr '/' '\\')"
index='C:\speed-index'

# 1,000 favourites: 500 site roots (widening spares their other servers) and 500 pages.
fav=$userdir/Favorites
mkdir -p "$fav/Roots" "$fav/Pages"
for ((k = 0; k < 500; k++)); do
  printf '[InternetShortcut]\r\nURL=http://www.f%d.example/\r\n' "$k" >"$fav/Roots/f$k.url"
  printf '[InternetShortcut]\r\nURL=http://s%d.speed.example/index.html\r\n' "$k" >"$fav/Pages/s$k.url"
done

# The cache: normal entries below the roots and on other servers, history, expired cookies.
awk -v n="$entries" -v user="$user" 'BEGIN {
  for (i = 0; i < n; i++) {
    k = i % 6
    if (k == 0) printf "http://img.f%d.example/%d.png\t1\t-\t-\n", i % 500, i
    else if (k == 3) printf "http://s%d.speed.example/%d.html\t1\t-\t-\n", i % 997, i
    else if (k == 1 || k == 4) printf "Visited: %s@http://s%d.speed.example/%d\t200000\t-\t-\n", user, i % 997, i
    else printf "Cookie:%s@c%d.example/\t100000\t-\tnow-1d\n", user, i
  }
}' >"$work/scenario.tsv"
echo "e2e-speed: seeding $entries entries" >&2
wine "$tools\\cachetool.exe" seed "Z:$(echo "$work/scenario.tsv" | tr '/' '\\')"
wine "$tools\\cachetool.exe" save "$index"
wine "$tools\\cachetool.exe" dump >"$work/before.txt"

# What the cleaner deletes, learned from one run of it; the floor deletes exactly that.
wine "$tools\\cachetool.exe" restore "$index"
wine "$cleaner"
wine "$tools\\cachetool.exe" dump >"$work/after.txt"
LC_ALL=C comm -23 <(LC_ALL=C sort "$work/before.txt") <(LC_ALL=C sort "$work/after.txt") >"$work/deleted.txt"
list="Z:$(echo "$work/deleted.txt" | tr '/' '\\')"
echo "e2e-speed: $(wc -l <"$work/before.txt") entries, the cleaner deletes $(wc -l <"$work/deleted.txt")" >&2

# One run after restoring the cache: sets wall to its wall seconds and cpu to the processor
# seconds of the program, the prefix's lasting processes and the X server meanwhile.
wall="" cpu=""
busy() { echo $(($(cpu_ticks $$ "$xvfb_pid") + $(cpu_of_prefix "$WINEPREFIX"))); }
timed() {
  wine "$tools\\cachetool.exe" restore "$index"
  local t0 t1 c0 c1
  c0=$(busy)
  t0=$(date +%s.%N)
  wine "$@" >/dev/null 2>&1
  t1=$(date +%s.%N)
  c1=$(busy)
  wall=$(printf '%.3f' "$(echo "$t1 - $t0" | bc)")
  cpu=$(printf '%.2f' "$(echo "scale=3; ($c1 - $c0) / $tps" | bc)")
}

# One untimed run of each first: the first timed run after seeding and learning was often much
# slower (up to 1.4x), which would weigh on whichever program happens to go first.
timed "$cleaner"
timed "$tools\\cachefloor.exe" --window list "$list"
echo "e2e-speed: load before the runs:$(uptime | sed 's/.*load average://')" >&2
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
least() { printf '%s\n' "$@" | sort -g | head -1; }
most() { printf '%s\n' "$@" | sort -g | tail -1; }

if [ $preview = 1 ]; then
  # The preview must leave the cache as it found it; checked once, then timed against the walk.
  wine "$tools\\cachetool.exe" restore "$index"
  wine "$cleaner" /preview /quiet
  wine "$tools\\cachetool.exe" dump >"$work/previewed.txt"
  cmp -s "$work/before.txt" "$work/previewed.txt" ||
    { echo "e2e-speed: the preview changed the cache" >&2; exit 1; }
  looking=("$tools\\cachefloor.exe" --one-call --keep list "$list")
  timed "${looking[@]}"
  pv_times=() walk_times=() pv_cpu=() walk_cpu=() pv_ratios=()
  lg_times=() lg_cpu=() lg_ratios=()
  log=$work/preview.log
  win_log="Z:$(echo "$log" | tr '/' '\\')"
  run_preview() { timed "$cleaner" /preview /quiet; p=$wall pc=$cpu; }
  run_walk() { timed "${looking[@]}"; w=$wall wc=$cpu; }
  run_logged() { rm -f "$log"; timed "$cleaner" /preview /quiet "/log:$win_log"; g=$wall gc=$cpu; }
  for ((r = 1; r <= reps; r++)); do
    case $((r % 3)) in
      1) run_preview; run_walk; run_logged ;;
      2) run_walk; run_logged; run_preview ;;
      0) run_logged; run_preview; run_walk ;;
    esac
    pv_times+=("$p") walk_times+=("$w") pv_cpu+=("$pc") walk_cpu+=("$wc")
    pv_ratios+=("$(echo "scale=4; $p / $w" | bc)")
    lg_times+=("$g") lg_cpu+=("$gc") lg_ratios+=("$(echo "scale=4; $g / $w" | bc)")
    echo "rep $r: Wiskrun /preview /quiet ${p}s (cpu ${pc}s), with /log ${g}s (cpu ${gc}s, $(wc -l <"$log") lines)  enumeration floor ${w}s (cpu ${wc}s, ratios ${pv_ratios[-1]}, ${lg_ratios[-1]})"
  done
  echo "preview: entries $entries, reps $reps, $(pin_describe), load after:$(uptime | sed 's/.*load average://')"
  echo "median: Wiskrun /preview /quiet $(median "${pv_times[@]}")s (cpu $(median "${pv_cpu[@]}")s), enumeration floor $(median "${walk_times[@]}")s (cpu $(median "${walk_cpu[@]}")s)"
  echo "spread: preview $(least "${pv_times[@]}")s to $(most "${pv_times[@]}")s, floor $(least "${walk_times[@]}")s to $(most "${walk_times[@]}")s"
  echo "ratios within a repetition: median $(median "${pv_ratios[@]}") ($(least "${pv_ratios[@]}") to $(most "${pv_ratios[@]}"))"
  echo "with the record, /preview /quiet /log:FILE: median $(median "${lg_times[@]}")s (cpu $(median "${lg_cpu[@]}")s), ratios within a repetition: median $(median "${lg_ratios[@]}") ($(least "${lg_ratios[@]}") to $(most "${lg_ratios[@]}"))"
  [ $main = 1 ] || exit 0
fi
two_call=("$tools\\cachefloor.exe" --window list "$list")
one_call=("$tools\\cachefloor.exe" --window --one-call list "$list")
cleaner_times=() floor_times=() one_times=() ratios=() one_ratios=()
cleaner_cpu=() floor_cpu=() one_cpu=()
run_cleaner() { timed "$cleaner"; c=$wall cc=$cpu; }
run_two() { timed "${two_call[@]}"; f=$wall fc=$cpu; }
run_one() { timed "${one_call[@]}"; o=$wall oc=$cpu; }
for ((r = 1; r <= reps; r++)); do
  case $((r % 3)) in
    1) run_cleaner; run_two; run_one ;;
    2) run_two; run_one; run_cleaner ;;
    0) run_one; run_cleaner; run_two ;;
  esac
  cleaner_times+=("$c") floor_times+=("$f") one_times+=("$o")
  cleaner_cpu+=("$cc") floor_cpu+=("$fc") one_cpu+=("$oc")
  ratios+=("$(echo "scale=4; $c / $f" | bc)") one_ratios+=("$(echo "scale=4; $c / $o" | bc)")
  echo "rep $r: Wiskrun ${c}s (cpu ${cc}s)  two-call floor ${f}s (cpu ${fc}s, ratio ${ratios[-1]})  one-call floor ${o}s (cpu ${oc}s, ratio ${one_ratios[-1]})"
done

mc=$(median "${cleaner_times[@]}")
mf=$(median "${floor_times[@]}")
mo=$(median "${one_times[@]}")
lc=$(least "${cleaner_times[@]}")
lf=$(least "${floor_times[@]}")
lo=$(least "${one_times[@]}")
echo "entries $entries, favourites 1000, reps $reps, $(pin_describe), load after:$(uptime | sed 's/.*load average://')"
echo "median: Wiskrun ${mc}s, one-call floor ${mo}s (ratio $(echo "scale=3; $mc / $mo" | bc)), two-call floor ${mf}s (ratio $(echo "scale=3; $mc / $mf" | bc))"
echo "median processor time: Wiskrun $(median "${cleaner_cpu[@]}")s, one-call floor $(median "${one_cpu[@]}")s, two-call floor $(median "${floor_cpu[@]}")s"
echo "spread: Wiskrun ${lc}s to $(most "${cleaner_times[@]}")s, one-call floor ${lo}s to $(most "${one_times[@]}")s, two-call floor ${lf}s to $(most "${floor_times[@]}")s"
# Runs next to each other share the machine's state; the ratio within a repetition is steadier
# than the ratio of two medians.
echo "ratios within a repetition: one-call floor median $(median "${one_ratios[@]}") ($(least "${one_ratios[@]}") to $(most "${one_ratios[@]}")), two-call floor median $(median "${ratios[@]}") ($(least "${ratios[@]}") to $(most "${ratios[@]}"))"
# On a busy machine the fastest run of each is the one least disturbed by others.
echo "fastest: Wiskrun ${lc}s, one-call floor ${lo}s (ratio $(echo "scale=3; $lc / $lo" | bc)), two-call floor ${lf}s (ratio $(echo "scale=3; $lc / $lf" | bc))"

if [ "$many" -gt 0 ]; then
  # The same cache with 10 favourites and with many (200 folders, no marks), swapped into place;
  # none of their sites is cached, so both runs delete the same entries.
  mv "$fav" "$userdir/favorites-main"
  few_fav=$userdir/favorites-few many_fav=$userdir/favorites-many
  mkdir -p "$few_fav" "$many_fav"
  for ((k = 0; k < 10; k++)); do
    printf '[InternetShortcut]\r\nURL=http://m%d.favorites.example/index.html\r\n' "$k" >"$few_fav/s$k.url"
  done
  per=$(((many + 199) / 200))
  for ((k = 0; k < many; k++)); do
    d="$many_fav/Folder $((k / per))"
    [ -d "$d" ] || mkdir "$d"
    printf '[InternetShortcut]\r\nURL=http://m%d.favorites.example/index.html\r\n' "$k" >"$d/s$k.url"
  done
  with() { mv "$1" "$fav"; shift; "$@"; }
  park() { mv "$fav" "$1"; }
  # The cleaner's shortcut index trusts only files last written at least 3 s before a run: wait
  # that out, then let one untimed run of each set fill it (the first is shown: a run that reads
  # every shortcut, as after the favourites changed or the index was removed).
  sleep 4
  with "$many_fav" timed "$cleaner"; park "$many_fav"
  echo "first run with $many favourites, reading every shortcut and filling the index: ${wall}s (cpu ${cpu}s)"
  with "$few_fav" timed "$cleaner"; park "$few_fav"
  few_times=() many_times=() many_ratios=() few_cpu=() many_cpu=() cpu_ratios=()
  run_few() { with "$few_fav" timed "$cleaner"; park "$few_fav"; a=$wall ac=$cpu; }
  run_many() { with "$many_fav" timed "$cleaner"; park "$many_fav"; b=$wall bc=$cpu; }
  for ((r = 1; r <= reps; r++)); do
    if ((r % 2)); then run_few; run_many; else run_many; run_few; fi
    few_times+=("$a") many_times+=("$b") many_ratios+=("$(echo "scale=4; $b / $a" | bc)")
    few_cpu+=("$ac") many_cpu+=("$bc") cpu_ratios+=("$(echo "scale=4; $bc / $ac" | bc)")
    echo "rep $r: Wiskrun with 10 favourites ${a}s (cpu ${ac}s), with $many ${b}s (cpu ${bc}s), ratio ${many_ratios[-1]} (cpu ${cpu_ratios[-1]})"
  done
  echo "median: Wiskrun with 10 favourites $(median "${few_times[@]}")s, with $many $(median "${many_times[@]}")s; ratios within a repetition: median $(median "${many_ratios[@]}") ($(least "${many_ratios[@]}") to $(most "${many_ratios[@]}"))"
  echo "median processor time: with 10 favourites $(median "${few_cpu[@]}")s, with $many $(median "${many_cpu[@]}")s; ratios within a repetition: median $(median "${cpu_ratios[@]}") ($(least "${cpu_ratios[@]}") to $(most "${cpu_ratios[@]}"))"
  # Cancel in each phase, found by the caption the phase puts in the window's label.
  cancel() {  # set, caption, delay
    wine "$tools\\cachetool.exe" restore "$index"
    echo "$(basename "$1"), $2 +$3 ms: $(wine "$tools\\cancel_timing.exe" "$cleaner" "$3" --phase "$2" | tr -d '\r')"
  }
  mv "$many_fav" "$fav"
  for caption in "Getting Favorite" "Getting All" "Searching Caches" "Deleting Normal" \
    "Searching History" "Deleting History" "Deleting Expired"; do
    case $caption in Searching*) delay=0 ;; *) delay=100 ;; esac
    cancel "$many_fav" "$caption" "$delay"
  done
  mv "$fav" "$many_fav"
  mv "$few_fav" "$fav"
  cancel "$few_fav" "Getting Favorite" 0
  cancel "$few_fav" "Getting All" 100
  mv "$fav" "$few_fav"
  mv "$userdir/favorites-main" "$fav"
fi

if [ $profile = 1 ]; then
  # Built with the tree: Wiskrun's start-up and window, with the timed decorators around them.
  cp "$build/tools/wiskrun_timed.exe" "$prog/WiskrunTimed.exe"
  rm -f "$WINEPREFIX/drive_c/wiskrun-timing.log"
  wine "$tools\\cachetool.exe" restore "$index"
  wine "Z:$(echo "$prog/WiskrunTimed.exe" | tr '/' '\\')"
  echo "profile of one run (times in the cleaner's own clock):"
  cat "$WINEPREFIX/drive_c/wiskrun-timing.log"
fi

if [ $profile = 1 ] && [ "$many" -gt 0 ]; then
  # Where F favourites cost more than 10: the same profile with each set, alternating.
  mv "$fav" "$userdir/favorites-main"
  for set in "$few_fav" "$many_fav" "$many_fav" "$few_fav"; do
    mv "$set" "$fav"
    rm -f "$WINEPREFIX/drive_c/wiskrun-timing.log"
    wine "$tools\\cachetool.exe" restore "$index"
    wine "Z:$(echo "$prog/WiskrunTimed.exe" | tr '/' '\\')"
    echo "profile with $(basename "$set"):"
    cat "$WINEPREFIX/drive_c/wiskrun-timing.log"
    mv "$fav" "$set"
  done
  mv "$userdir/favorites-main" "$fav"
fi
