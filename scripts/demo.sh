#!/usr/bin/env bash
# The main job, shown: builds the programs, prepares a Wine prefix with a few favourites and a
# filled URL cache, runs Wiskrun.exe once and shows what it kept and what it deleted.
#
#   bash scripts/demo.sh        (as root, or with sudo when packages are missing)
#
# With DISPLAY set the progress window appears on your display. Without it the run happens on
# a private Xvfb display, and a screenshot of the progress window is saved and its path
# printed (build/win32/screenshots/demo-progress.png). The prefix is build/demo-prefix; delete it
# to start from nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
export HOME=${HOME:-/root}

# WISKET_DEMO_BUILD and WISKET_DEMO_PREFIX put the build tree and the prefix elsewhere.
build=${WISKET_DEMO_BUILD:-$top/build/win32}
bash scripts/setup.sh
if [ "$build" = "$top/build/win32" ]; then
  cmake --preset win32 >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
    -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
fi
cmake --build "$build" --target Wiskrun Wiskcfg cachetool

dist=$build/dist
cachetool=$build/tools/cachetool.exe
shots=$build/screenshots
. scripts/wine-prefix.sh
export WINEPREFIX=${WISKET_DEMO_PREFIX:-$top/build/demo-prefix}
user_name=$(id -un)
mkdir -p "$shots"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "demo: preparing the demo prefix $WINEPREFIX (once, about 15 s)"
  wine_prefix_boot "$WINEPREFIX"
fi

cleanup() {
  wineserver -k 2>/dev/null || true
  wine_prefix_kill "$WINEPREFIX"
  xvfb_stop
}
trap cleanup EXIT

own_display=0
if [ -z "${DISPLAY:-}" ]; then
  own_display=1
  xvfb_start
fi
wineserver -p
# Without a window manager (Xvfb) windows are left unmanaged, so closing one does not wait for a
# manager's answer; on your own display the manager handles them.
if [ "$own_display" = 1 ]; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
else
  wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true
fi

# The favourites: a site's home page, one in a subfolder, and one the user excluded.
fav="$WINEPREFIX/drive_c/users/$user_name/Favorites"
rm -rf "$fav"
mkdir -p "$fav/News"
printf '[InternetShortcut]\r\nURL=http://www.example.com/index.html\r\n' >"$fav/Example.url"
printf '[InternetShortcut]\r\nURL=http://news.example.org/today/index.html\r\n' \
  >"$fav/News/Daily news.url"
printf '[InternetShortcut]\r\nURL=http://shop.example.net/\r\n[Wisket]\r\nEx=Off\r\n' \
  >"$fav/Shop (excluded).url"

# The cache: entries the favourites protect, entries they do not, history and cookies, and
# enough filler entries that the progress window stays up for a moment.
tab=$'\t'
scenario=$WINEPREFIX/.scenario.txt
cat >"$scenario" <<EOF
http://www.example.com/img/logo.gif${tab}1${tab}now-1d${tab}-
http://www.example.com/style.css${tab}1${tab}now-1d${tab}-
http://images.example.com/banner.gif${tab}1${tab}now-1d${tab}-
http://news.example.org/today/photo.jpg${tab}1${tab}now-2d${tab}-
http://shop.example.net/cart.gif${tab}1${tab}now-1d${tab}-
http://ads.example.biz/track.gif${tab}1${tab}now-1d${tab}-
Visited: ${user_name}@http://www.example.com/index.html${tab}200000${tab}now-1d${tab}-
Visited: ${user_name}@http://ads.example.biz/landing.html${tab}200000${tab}now-1d${tab}-
Cookie:${user_name}@example.com/${tab}100000${tab}now-1d${tab}now+30d
Cookie:${user_name}@ads.example.biz/${tab}100000${tab}now-3d${tab}now-1d
EOF
wine "$cachetool" clear >/dev/null
wine "$cachetool" seed "$(winepath -w "$scenario")" >/dev/null
wine "$cachetool" synth 4000 filler >/dev/null
before=$WINEPREFIX/.before.txt
after=$WINEPREFIX/.after.txt
wine "$cachetool" dump | tr -d '\r' | grep -v '\.filler/' >"$before"

echo "demo: settings (${dist}/Wiskrun.set): $(head -c 200 "$dist/Wiskrun.set" | tr '\r\n' ' ')"
echo "demo: favourites:"
(cd "$fav" && find . -name '*.url' | sed 's|^\./|  |')
echo "demo: running Wiskrun.exe on display $DISPLAY"
start=$(date +%s.%N)
wine "$dist/Wiskrun.exe" &
run_pid=$!

shot=""
if [ "$own_display" = 1 ]; then
  # Screens until one shows the window (the screen is black without it), then one more a moment
  # later, once the bar has moved.
  target=$shots/demo-progress.png
  for _ in $(seq 1 100); do
    kill -0 "$run_pid" 2>/dev/null || break
    if xwd -root -silent -display "$DISPLAY" | convert xwd:- "png:$target.tmp" 2>/dev/null; then
      mean=$(convert "$target.tmp" -format '%[fx:mean]' info: 2>/dev/null || echo 0)
      if awk "BEGIN{exit !($mean > 0.001)}"; then
        sleep 0.4
        xwd -root -silent -display "$DISPLAY" | convert xwd:- "png:$target.tmp" 2>/dev/null || true
        # Only the part of the screen around the centred window.
        convert "$target.tmp" -gravity center -crop 480x200+0+0 +repage "$target" && shot=$target
        break
      fi
    fi
    sleep 0.1
  done
  rm -f "$target.tmp"
fi
set +e
wait "$run_pid"
code=$?
set -e
elapsed=$(awk "BEGIN{printf \"%.1f\", $(date +%s.%N) - $start}")
wine "$cachetool" dump | tr -d '\r' | grep -v '\.filler/' >"$after"

echo "demo: Wiskrun.exe ended with exit code $code after ${elapsed}s"
echo "demo: the cache without its filler entries, before -> after:"
while IFS= read -r url; do
  if grep -qxF "$url" "$after"; then echo "  kept     $url"; else echo "  deleted  $url"; fi
done <"$before"
left=$(wine "$cachetool" dump | tr -d '\r' | grep -c '\.filler/' || true)
echo "demo: filler entries left: $left of 4000 (an entry that contains the one sorted just before it is spared)"
if [ -n "$shot" ]; then echo "demo: screenshot of the progress window: $shot"; fi
exit "$code"
