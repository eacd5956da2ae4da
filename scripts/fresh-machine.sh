#!/usr/bin/env bash
# Runs the project's CI as on a bare machine: builds a minimal Debian root with debootstrap,
# clones the committed HEAD into it, and runs `bash .ci/run` there as root with CI=true, no
# standard input and a clean environment. Prints the minutes taken and the test summary.
# Usage: [PRESETS=...] scripts/fresh-machine.sh [RELEASE]   RELEASE: bookworm (Debian 12, the
# default), trixie (Debian 13) or sid (Debian unstable). PRESETS, when set, is passed into the
# root (for example PRESETS=win64-ucrt on trixie); else .ci/run tests its default presets.
# Needs root. Each release, and each PRESETS, has a root of its own, made anew each time in
# build/fresh-RELEASE[-PRESETS], so that several can run at once.
set -euo pipefail
RELEASE="${1:-bookworm}"
case "$RELEASE" in
  bookworm | trixie | sid) ;;
  *) echo "fresh-machine: unknown release '$RELEASE' (bookworm, trixie or sid)" >&2; exit 2 ;;
esac
PRESETS="${PRESETS:-}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# Not under /tmp: the machine's /tmp is bound into the root below, which a root inside it
# cannot take.
NAME="fresh-$RELEASE${PRESETS:+-${PRESETS// /-}}"
FRESH="$ROOT/build/$NAME"
LOG="$ROOT/build/$NAME.log"
case "$FRESH/" in /tmp/*) echo "fresh-machine: $FRESH is under /tmp, which cannot be bound into it" >&2; exit 1 ;; esac

[ "$(id -u)" -eq 0 ] || { echo "fresh-machine: run as root (debootstrap and chroot need it)" >&2; exit 1; }
command -v debootstrap >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends debootstrap

# The mirror this machine's apt uses, read now and written nowhere.
mirror=$(grep -h -m1 -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' || true)
[ -n "$mirror" ] || mirror=$(grep -h -m1 -E '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' || true)
[ -n "$mirror" ] || { echo "fresh-machine: no Debian mirror found in the apt sources" >&2; exit 1; }

unmount_all() {
  for m in tmp dev/shm dev/pts dev sys proc; do
    mountpoint -q "$FRESH/$m" 2>/dev/null && umount -l "$FRESH/$m"
  done
  return 0
}
unmount_all
# Never remove through a mount that is still there (/tmp is the machine's own).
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
# The machine's /tmp, as CI has it: X servers take their display numbers from its lock files,
# and their abstract sockets are shared with the machine's own anyway.
mount --bind /tmp "$FRESH/tmp"

echo "fresh-machine: bash .ci/run in the new $RELEASE root${PRESETS:+ with PRESETS=$PRESETS} (log: $LOG)"
status=0
chroot "$FRESH" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin CI=true \
  ${PRESETS:+"PRESETS=$PRESETS"} bash -c 'cd /root/corvane && bash .ci/run' </dev/null >>"$LOG" 2>&1 || status=$?
end=$(date +%s)

chroot "$FRESH" sh -c 'wine --version; dpkg-query -W g++-mingw-w64-i686-win32 g++-mingw-w64-ucrt64 mingw-w64-common; cmake --version | head -1' \
  2>/dev/null | sed 's/^/fresh-machine: /' || true
grep -E '^setup: (Wine layout|.* cannot be installed)' "$LOG" | awk '!seen[$0]++ {print "fresh-machine: " $0}' || true
grep -E 'tests passed|tests failed|The following tests FAILED|Not Run|Skipped|SKIPPED|^\s+[0-9]+ - ' "$LOG" || true
# ctest counts an executable as passed when GoogleTest skipped some of its tests: count those.
skipped=$(cat "$FRESH"/root/corvane/build/*/Testing/Temporary/LastTest.log 2>/dev/null |
  grep -cE '^\[  SKIPPED \] [A-Za-z0-9_/]+\.[A-Za-z0-9_/]+ \(' || true)
echo "fresh-machine: $skipped tests skipped by GoogleTest"
printf 'fresh-machine: %s on %s after %d min %02d s (set-up included)\n' \
  "$([ $status -eq 0 ] && echo passed || echo "FAILED ($status)")" "$RELEASE${PRESETS:+ (PRESETS=$PRESETS)}" \
  $(((end - start) / 60)) $(((end - start) % 60))
exit $status
