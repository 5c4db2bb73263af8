# Sourced by the scripts that run Windows programs under Wine (wine-run.sh, demo.sh,
# e2e-speed.sh): how a prefix is made, how a private X display is started and stopped, and how
# every process of a prefix is stopped.
#
#   wine_prefix_boot DIR       makes a prefix in DIR from nothing (about 15 s)
#   xvfb_start [N]             starts Xvfb on display N, or on a free one from 300 up; exports
#                              DISPLAY and sets xvfb_pid
#   xvfb_stop                  stops that Xvfb and waits for it to end
#   wine_prefix_kill DIR       stops every process attached to the prefix DIR
#   wait_for PID SECONDS       waits for a child of the caller to end; fails if it has not

export WINEDEBUG=-all
unset WINESERVER WINELOADER
# The name messages start with: the script that sourced this file.
wine_prefix_caller=$(basename "$0" .sh)

# Bump when wine_prefix_boot changes, so that the runner's build trees rebuild their templates.
readonly WINE_PREFIX_RECIPE=7

wine_prefix_boot() (
  export WINEPREFIX=$1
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
  # The user's folders must not lead out of the prefix into the real home folder.
  local link
  for link in "$WINEPREFIX/drive_c/users/$(id -un)"/*; do
    if [ -L "$link" ]; then rm -f "$link" && mkdir -p "$link"; fi
  done
)

wait_for() {
  local pid=$1 tenths=$(($2 * 10))
  while kill -0 "$pid" 2>/dev/null; do
    tenths=$((tenths - 1))
    [ "$tenths" -gt 0 ] || return 1
    sleep 0.1
  done
  wait "$pid" 2>/dev/null || true
}

# A display of its own. Numbers from 300 up stay clear of displays people start by hand. A number
# is free when no server listens on it: a socket file that a server killed outright left behind
# does not count (Xvfb takes the name over), or such files would use the numbers up one by one.
# A number another run takes at the same moment makes Xvfb give up at once, and the next one is
# tried. Xvfb runs without WINEPREFIX, so that wine_prefix_kill leaves it be.
xvfb_pid=""
xvfb_display_in_use() {
  grep -qE " @?/tmp/\.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}
xvfb_start() {
  local fixed=${1:-} display_file n
  display_file=$(mktemp)
  n=$((300 + RANDOM % 600))
  for _ in $(seq 1 50); do
    if [ -n "$fixed" ]; then
      n=$fixed
    else
      n=$(((n + 1) % 1000))
      [ "$n" -ge 300 ] || n=300
      if xvfb_display_in_use "$n"; then continue; fi
    fi
    : >"$display_file"
    env -u WINEPREFIX Xvfb ":$n" -displayfd 7 -screen 0 1280x1024x24 -nolisten tcp -noreset \
      7>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    # Xvfb writes its number to the file once it accepts clients.
    while kill -0 "$xvfb_pid" 2>/dev/null; do
      if [ -s "$display_file" ]; then
        rm -f "$display_file"
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.01
    done
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    [ -z "$fixed" ] || break
  done
  rm -f "$display_file"
  echo "$wine_prefix_caller: no free X display for Xvfb${fixed:+ (display :$fixed)}" >&2
  return 1
}
xvfb_stop() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait_for "$xvfb_pid" 5 || kill -9 "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

# Every process still attached to the prefix, found by its environment: the server does not stop
# clients that are waiting in a system call, a program may outlive whatever started it, and a
# system process (the desktop, services) that was still starting when the server went down can
# miss the server's end and run on. Each thread's environment is read, not only the process's: a
# Wine process whose main thread has ended runs on in its other threads, and the environment of
# the ended one reads empty. Looks again until a look finds none: a process forked after a look
# has a parent that the look found, so the next one finds it.
wine_prefix_kill() {
  local prefix=$1 files f pid
  for _ in $(seq 1 50); do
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
  echo "$wine_prefix_caller: processes of $prefix are still running" >&2
}
