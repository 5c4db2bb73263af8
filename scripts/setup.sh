#!/usr/bin/env bash
# Installs what building and testing need on a Debian 12 machine. Safe to run again: it installs
# only what is missing. Needs root (or sudo).
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

pkgs=(cmake ninja-build g++ googletest libgtest-dev libbenchmark-dev
      g++-mingw-w64-i686-posix binutils-mingw-w64-i686
      g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
      wine wine32:i386 wine64 xvfb x11-apps imagemagick fonts-ipafont-gothic fonts-dejavu-core
      fonts-liberation python3
      clang libclang-rt-14-dev clang-format clang-tidy locales fp-utils)
for p in "${pkgs[@]}"; do have "$p" || need+=("$p"); done

if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  echo "setup: installing ${need[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# A UTF-8 locale so that Wine maps non-ASCII file names faithfully.
if ! locale -a 2>/dev/null | grep -qi '^C\.utf-\?8$'; then
  echo "setup: C.UTF-8 locale missing" >&2
fi
# The Japanese locale the Wine tests start programs under (LC_ALL=ja_JP.UTF-8). Without it the C
# library falls back to ASCII, and Wine then reads every non-ASCII file name as something else:
# Japanese-named favourites vanish from the tree.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "setup: generating the ja_JP.UTF-8 locale"
  if grep -q '^# *ja_JP\.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
  if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    echo "setup: the ja_JP.UTF-8 locale could not be generated" >&2
    exit 1
  fi
fi
echo "setup: done"
