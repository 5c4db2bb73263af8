# Sourced by the timing scripts (e2e-speed.sh, favorites-speed.sh): runs the calling script again
# with every process it starts (Xvfb, the Wine server, the programs) bound to one processor, and
# measures the processor time of a prefix's processes.
#
# Unpinned, each platform call's round trips to the Wine server wake processes on other
# processors, so that on a loaded machine the same run takes up to 4x as long and spreads by 2x;
# bound to one processor the spread is a few percent.
#
#   pin_self CPU "$@"   CPU "" picks the processor that was idlest over the last half second
#                       (of those this script may use); "none" runs unpinned. Returns at once
#                       when already bound by an earlier pin_self, else does not return.
#   pin_describe        prints "pinned to processor N" or "unpinned"
#   cpu_ticks PID...    prints the user and system clock ticks the processes have used so far,
#                       their reaped children's included (0 for one that has gone)
#   cpu_of_prefix PREFIX  the same for every process attached to the Wine prefix PREFIX
#   ticks_per_second    the unit of those ticks

pin_self() {
  local cpu=$1
  shift
  if [ -n "${WISKET_PINNED:-}" ] || [ "$cpu" = none ]; then
    export WISKET_PINNED=${WISKET_PINNED:-none}
    return 0
  fi
  [ -n "$cpu" ] || cpu=$(pin_idlest)
  WISKET_PINNED=$cpu exec taskset -c "$cpu" bash "$0" "$@"
}

pin_describe() {
  if [ "${WISKET_PINNED:-none}" = none ]; then echo "unpinned"; else echo "pinned to processor $WISKET_PINNED"; fi
}

# Idle and iowait ticks of each processor over half a second, the largest wins.
pin_idlest() {
  local allowed before after
  allowed=$(taskset -pc $$ | sed 's/.*: //')
  before=$(grep '^cpu[0-9]' /proc/stat)
  sleep 0.5
  after=$(grep '^cpu[0-9]' /proc/stat)
  paste <(echo "$before") <(echo "$after") | awk -v allowed="$allowed" '
    BEGIN {
      n = split(allowed, ranges, ",")
      for (i = 1; i <= n; i++) {
        if (split(ranges[i], ab, "-") == 2) { for (c = ab[1]; c <= ab[2]; c++) ok[c] = 1 }
        else ok[ranges[i]] = 1
      }
    }
    {
      c = substr($1, 4) + 0
      idle = ($16 + $17) - ($5 + $6)
      if ((c in ok) && (best == "" || idle > most)) { best = c; most = idle }
    }
    END { print best }'
}

ticks_per_second() { getconf CLK_TCK; }

# Fields 14-17 of /proc/PID/stat: utime, stime, cutime, cstime (the name in field 2 may hold
# blanks, so the fields are counted from its closing parenthesis).
cpu_ticks() {
  local pid total=0 stat rest
  for pid in "$@"; do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    rest=${stat##*) }
    # shellcheck disable=SC2086
    set -- $rest
    total=$((total + ${12} + ${13} + ${14} + ${15}))
  done
  echo "$total"
}

cpu_of_prefix() {
  local files pids=() f
  files=$(env -u WINEPREFIX timeout 10 grep -lzxF "WINEPREFIX=$1" /proc/[0-9]*/environ 2>/dev/null || true)
  for f in $files; do
    f=${f#/proc/}
    pids+=("${f%%/*}")
  done
  cpu_ticks "${pids[@]}"
}
