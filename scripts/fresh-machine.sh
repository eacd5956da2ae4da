#!/usr/bin/env bash
# Runs the test command as on a bare machine: builds a minimal Debian root with debootstrap,
# clones the committed HEAD into it, and runs `bash scripts/test.sh` there as root with CI=true,
# no standard input and a clean environment. Prints the minutes taken and the test summary.
# .ci/run calls it for Debian 13; what runs in the root starts no root of its own.
# Usage: [PRESETS=...] scripts/fresh-machine.sh [RELEASE]   RELEASE: bookworm (Debian 12, the
# default), trixie (Debian 13) or sid (Debian unstable). PRESETS, when set, is passed into the
# root (for example PRESETS=win64-ucrt on trixie); else the test command's default presets.
# Needs root. Each release, and each PRESETS, has a root of its own, made anew each time in
# build/fresh-RELEASE[-PRESETS], so that several can run at once; everything the run writes
# stays in it, its /tmp included.
set -euo pipefail
RELEASE="${1:-bookworm}"
case "$RELEASE" in
  bookworm | trixie | sid) ;;
  *) echo "fresh-machine: unknown release '$RELEASE' (bookworm, trixie or sid)" >&2; exit 2 ;;
esac
PRESETS="${PRESETS:-}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
NAME="fresh-$RELEASE${PRESETS:+-${PRESETS// /-}}"
FRESH="$ROOT/build/$NAME"
LOG="$ROOT/build/$NAME.log"

[ "$(id -u)" -eq 0 ] || { echo "fresh-machine: run as root (debootstrap and chroot need it)" >&2; exit 1; }
command -v debootstrap >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends debootstrap

# The mirror this machine's apt uses, read now and written nowhere.
mirror=$(grep -h -m1 -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' || true)
[ -n "$mirror" ] || mirror=$(grep -h -m1 -E '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' || true)
[ -n "$mirror" ] || { echo "fresh-machine: no Debian mirror found in the apt sources" >&2; exit 1; }

unmount_all() {
  for m in dev/shm dev/pts dev sys proc; do
    mountpoint -q "$FRESH/$m" 2>/dev/null && umount -l "$FRESH/$m"
  done
  return 0
}
unmount_all
# Never remove through a mount that is still there (/dev and /sys are the machine's own).
if grep -q " $FRESH/" /proc/mounts; then echo "fresh-machine: $FRESH still has mounts" >&2; exit 1; fi
rm -rf "$FRESH"
mkdir -p "$FRESH"
trap unmount_all EXIT

start=$(date +%s)
echo "fresh-machine: debootstrap --variant=minbase $RELEASE"
debootstrap --variant=minbase "$RELEASE" "$FRESH" "$mirror" >"$LOG" 2>&1 || { tail -20 "$LOG"; exit 1; }
# What the machine itself gives every program: name resolution and its apt settings (the
# mirror may be a snapshot whose Release files have expired, as sid's have; the settings let
# apt take them).
cp /etc/resolv.conf "$FRESH/etc/resolv.conf"
cp /etc/apt/apt.conf.d/* "$FRESH/etc/apt/apt.conf.d/" 2>/dev/null || true
git clone -q "$ROOT" "$FRESH/root/corvane"
git -C "$FRESH/root/corvane" log --oneline -1

mount -t proc proc "$FRESH/proc"
mount --bind /dev "$FRESH/dev"
mount --bind /dev/pts "$FRESH/dev/pts"
mount --bind /sys "$FRESH/sys"
mount -t tmpfs shm "$FRESH/dev/shm"
# The root's /tmp is its own, so its X servers' lock files are not the machine's. Their
# displays cannot collide all the same: the root shares the machine's network namespace, where
# each X server also listens on an abstract socket (@/tmp/.X11-unix/X<n>), which only one can
# hold; a server picking its number (-displayfd) passes over one that another holds there, and
# clients connect to that socket first.

echo "fresh-machine: bash scripts/test.sh in the new $RELEASE root${PRESETS:+ with PRESETS=$PRESETS} (log: $LOG)"
status=0
chroot "$FRESH" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin CI=true \
  ${PRESETS:+"PRESETS=$PRESETS"} bash -c 'cd /root/corvane && bash scripts/test.sh' </dev/null >>"$LOG" 2>&1 || status=$?
end=$(date +%s)

chroot "$FRESH" sh -c 'wine --version; dpkg-query -W g++-mingw-w64-i686-win32 g++-mingw-w64-ucrt64 mingw-w64-common; cmake --version | head -1' \
  2>/dev/null | sed 's/^/fresh-machine: /' || true
grep -E '^setup: (Wine layout|.* cannot be installed)' "$LOG" | awk '!seen[$0]++ {print "fresh-machine: " $0}' || true
grep -E '^test: |tests passed|tests failed|The following tests FAILED|Not Run|Skipped|SKIPPED|^\s+[0-9]+ - ' "$LOG" || true
# ctest counts an executable as passed when GoogleTest skipped some of its tests: count those.
skipped=$(cat "$FRESH"/root/corvane/build/*/Testing/Temporary/LastTest.log 2>/dev/null |
  grep -cE '^\[  SKIPPED \] [A-Za-z0-9_/]+\.[A-Za-z0-9_/]+ \(' || true)
echo "fresh-machine: $skipped tests skipped by GoogleTest"
printf 'fresh-machine: %s on %s after %d min %02d s (set-up included)\n' \
  "$([ $status -eq 0 ] && echo passed || echo "FAILED ($status)")" "$RELEASE${PRESETS:+ (PRESETS=$PRESETS)}" \
  $(((end - start) / 60)) $(((end - start) % 60))
exit $status
