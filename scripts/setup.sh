#!/usr/bin/env bash
# Installs what building and running Corvane needs on Debian, once; later runs find it all there.
# What the release can install decides the rest, never its name: wine32:i386 where apt can
# install it, else wine64 alone where it runs 32-bit programs itself (WoW64); the UCRT
# compilers of the win64-ucrt preset where the release has them.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools cmake wine wine64 xvfb xdotool
          x11-utils imagemagick fonts-horai-umefont fonts-vlgothic fonts-wine openbox locales googletest zip make
          clang-format clang-tidy xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils)
# Installed where apt can install them beside the packages above. A 32-bit Wine sees the
# monitors of an X display through the i386 RandR and Xinerama libraries, which wine32 only
# recommends.
optional=(wine32:i386 libxrandr2:i386 libxinerama1:i386 g++-mingw-w64-ucrt64)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# Another install may hold the dpkg lock (common just after boot): wait for it, not fail.
wait_lock=(-o DPkg::Lock::Timeout=600)
# apt's own answer, simulated: would these install together with what is there?
installable() { apt-get "${wait_lock[@]}" install -s -q --no-install-recommends "$@" >/dev/null 2>&1; }

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  as_root apt-get "${wait_lock[@]}" update -q
fi
wanted=()
for p in "${optional[@]}"; do
  if ! installed "$p"; then
    if installable "${missing[@]}" "${wanted[@]}" "$p"; then wanted+=("$p"); else echo "setup: $p cannot be installed here"; fi
  fi
done
if [ $((${#missing[@]} + ${#wanted[@]})) -gt 0 ]; then
  echo "setup: installing $(echo "${missing[*]} ${wanted[*]}" | xargs)"
  DEBIAN_FRONTEND=noninteractive as_root apt-get "${wait_lock[@]}" install -y -q --no-install-recommends \
    "${missing[@]}" "${wanted[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  as_root sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen
fi

# The Wine layout. With wine32, a 32-bit program runs in 32-bit Unix processes beside wine64's;
# without it, only a wine64 that carries the i386 Windows DLLs runs one (WoW64, as 64-bit
# Windows runs it). That is tried once for each Wine version, with a 32-bit program of Wine's
# own in a throw-away prefix under build/, and the answer kept in build/wine-layout.
source "$ROOT/scripts/wine-layout.sh"
[ -n "${WINESERVER:-}" ] || exit 1
if installed wine32:i386; then
  echo "setup: Wine layout: wine32 and wine64 ($(wine --version))"
else
  record="$ROOT/build/wine-layout"
  version=$(wine --version)
  if [ "$(cat "$record" 2>/dev/null)" != "wow64 $version" ]; then
    probe="$ROOT/build/wine-layout-probe"
    rm -rf "$probe"
    mkdir -p "$probe"
    status=0
    # cmd.exe in SysWOW64 is the 32-bit one; it exits with the status it is given.
    WINEPREFIX="$probe" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY="" \
      wine 'C:\windows\syswow64\cmd.exe' /c exit 32 >/dev/null 2>&1 </dev/null || status=$?
    WINEPREFIX="$probe" "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$probe"
    if [ $status -ne 32 ]; then
      echo "setup: wine32:i386 cannot be installed, and this wine64 does not run 32-bit programs" \
        "(a 32-bit cmd.exe gave $status, not 32)" >&2
      exit 1
    fi
    mkdir -p "$ROOT/build"
    echo "wow64 $version" >"$record"
  fi
  echo "setup: Wine layout: wine64 alone, 32-bit programs through WoW64 ($version)"
fi
