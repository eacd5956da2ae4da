#!/usr/bin/env bash
# Runs Corvane.exe through one session of use on a private display, with Wine's relay log of the
# release calls, and counts the calls made from inside the exe's image and those that failed
# (a zero result): a handle released twice, by the wrong owner, or a timer killed that was
# never set. Needs a built Corvane.exe and e2e_fixture.exe; BUILD_DIR picks the build, the
# first argument another exe. Prints the failed calls and exits 1 when there is any.
# The session: Start, the pointer over two fixture windows (a row and a flash each), Stop, a
# row double-clicked (its node selected), a right-click on the tree (the node's window shown),
# About closed with Enter, the toolbar folded and unfolded, Refresh, Exit from the menu. It
# fails when the session did not take place: no capture rows after Stop, no node selected,
# fewer than three flashes, About not shown and closed, the toolbar not folded and unfolded,
# the tree not emptied and refilled by Refresh, Corvane still running after Exit.
# About 30 s; not part of scripts/test.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build/win32}"
EXE="$(realpath "${1:-$BUILD_DIR/Corvane.exe}")"
FIXTURE="$BUILD_DIR/tests/e2e_fixture.exe"
PROBE="$BUILD_DIR/tests/window_probe.exe"
# A prefix of its own keeps the relay setting and other Wine programs away from the tests.
export CORVANE_WINEPREFIX="$BUILD_DIR/wineprefix-releaselog"
unset DISPLAY
source "$ROOT/scripts/env.sh"

RELEASES="comctl32.ImageList_Destroy;gdi32.DeleteObject;gdi32.DeleteDC;gdi32.SelectObject"
RELEASES+=";user32.DestroyMenu;user32.DestroyWindow;user32.ReleaseDC;user32.KillTimer"
RELEASES+=";user32.UnhookWindowsHookEx;kernel32.CloseHandle;kernel32.VirtualFreeEx"
# Not a release: one pen per frame flash, counted to see that the flashes took place.
set_reg 'HKCU\Software\Wine\Debug' RelayInclude REG_SZ "$RELEASES;gdi32.CreatePen"
bounded 60 "release-log: the wineserver after the relay setting" "$WINESERVER" -w

# Kept for a look at the calls themselves.
LOG="$BUILD_DIR/release-log.relay"

# The exe's image: its base and size from the PE header.
read -r BASE SIZE < <(i686-w64-mingw32-objdump -p "$EXE" |
  awk '$1 == "ImageBase" {b = $2} $1 == "SizeOfImage" {s = $2} END {print b, s}')

# The fixture runs until its stdin closes: a pipe that this script holds open until it ends.
FIFO="$(mktemp -u)"
mkfifo "$FIFO"
wine "$FIXTURE" <"$FIFO" >/dev/null 2>&1 &
exec 4>"$FIFO"
rm -f "$FIFO"
wait_for_window "Corvane e2e fixture" >/dev/null || { echo "release-log: the fixture did not appear" >&2; exit 1; }
WINEDEBUG=-all,+pid,+loaddll,+relay wine "$EXE" 2>"$LOG" &
CORVANE=$!
WINDOW="$(wait_for_window Corvane)" || { echo "release-log: Corvane's window did not appear" >&2; exit 1; }
# probe: reads Corvane's window (tests/e2e/WindowProbe.cpp): CX CY, where its client area
# starts on the screen; ROWS, NODES and SELECTED (1 when a node is); STRIP, the height of the
# toolbar's strip, and GX GY, its grip in client coordinates, where a click folds or unfolds it.
probe() {
  read -r _ CX CY _ ROWS _ NODES _ SELECTED _ STRIP _ GX GY < <(wine "$PROBE" Corvane 2>/dev/null | tr -d '\r') || true
}
# The first tree pass: the tree holds nodes, and as many half a second later; at most 60 s.
last=""
for _ in $(seq 120); do
  probe
  [ "${NODES:--1}" -gt 0 ] && [ "$NODES" = "$last" ] && break
  last="${NODES:-}"
  sleep 0.5
done
[ "${NODES:--1}" -gt 0 ] && [ "$NODES" = "$last" ] ||
  { echo "release-log: Corvane's tree did not fill within 60 s (nodes: ${NODES:-none})" >&2; exit 1; }
at() { xdotool mousemove $((CX + $1)) $((CY + $2)); sleep 0.3; }
click() { at "$1" "$2"; xdotool click "${3:-1}"; sleep "${4:-0.5}"; }

click 86 18                                        # btnStart
xdotool mousemove 1024 123; sleep 2.5              # Child A of the fixture
xdotool mousemove 1174 123; sleep 2.5              # the fixture's second child
click 111 18 1 1                                   # btnEnd
probe
[ "${ROWS:-0}" -ge 2 ] || { echo "release-log: ${ROWS:-no} capture rows after Stop, not the two windows" >&2; exit 1; }
at 40 262; xdotool click --repeat 2 --delay 80 1; sleep 1  # a double-click on the newest row: its node selected
click 60 60 3 2.5                                  # a right-click on the tree: that window shown
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
click 142 18 1 0.5                                 # btnAbout
ABOUT="バージョン情報"
wait_for_window "$ABOUT" >/dev/null || { echo "release-log: About did not appear" >&2; exit 1; }
xdotool key Return
for _ in $(seq 100); do wine "$PROBE" "$ABOUT" >/dev/null 2>&1 || break; sleep 0.1; done
wine "$PROBE" "$ABOUT" >/dev/null 2>&1 && { echo "release-log: About still shown 10 s after Enter" >&2; exit 1; }
probe
[ "${SELECTED:-}" = 1 ] || { echo "release-log: no node selected after the double-click on a row" >&2; exit 1; }
unfolded="${STRIP:-0}"
click "$GX" "$GY" 1 1                              # Image1: the toolbar folded
probe
[ "${STRIP:-0}" -gt 0 ] && [ "$STRIP" -lt "$unfolded" ] ||
  { echo "release-log: the toolbar not folded (its strip $unfolded pixels high, then ${STRIP:-none})" >&2; exit 1; }
click "$GX" "$GY" 1 1                              # Image2: unfolded
probe
[ "${STRIP:-0}" = "$unfolded" ] ||
  { echo "release-log: the toolbar not unfolded (its strip ${STRIP:-none} pixels high, not $unfolded)" >&2; exit 1; }
click 26 18 1 2                                    # btnRefresh, and the pass it starts
# Refresh empties the tree, and with it the selection; the pass refills it with none.
for _ in $(seq 60); do
  probe
  [ "${SELECTED:-}" = 0 ] && [ "${NODES:-0}" -gt 0 ] && break
  sleep 0.5
done
[ "${SELECTED:-}" = 0 ] && [ "${NODES:-0}" -gt 0 ] ||
  { echo "release-log: the tree not emptied and refilled after Refresh (nodes ${NODES:-none}, selected ${SELECTED:-?})" >&2; exit 1; }
xdotool key alt+f; sleep 0.5; xdotool key x        # Exit
for _ in $(seq 100); do kill -0 "$CORVANE" 2>/dev/null || break; sleep 0.1; done
kill -0 "$CORVANE" 2>/dev/null && { echo "release-log: Corvane still running 10 s after Exit" >&2; exit 1; }
wait "$CORVANE" || true
bounded 60 "release-log: wine reg delete" wine reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f >/dev/null 2>&1 || true

# The process that loaded the exe at its base, and its return lines.
PID="$(grep -a "loaddll" "$LOG" | grep -aiF "$(basename "$EXE")\" at $(printf %08X "0x$BASE")" | head -n 1 |
  cut -d: -f1)"
[ -n "$PID" ] || { echo "release-log: no load of $(basename "$EXE") in the log" >&2; exit 1; }
grep -a "^$PID:[0-9a-f]*:Ret  " "$LOG" | awk -v base="$BASE" -v size="$SIZE" '
  function hex(s,   v, i) {
    v = 0; s = tolower(s)
    for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
    return v
  }
  BEGIN { low = hex(base); high = low + hex(size) }
  {
    match($0, /Ret  [^(]*/); name = substr($0, RSTART + 5, RLENGTH - 5)
    match($0, /retval=[0-9a-f]+/); ret = substr($0, RSTART + 7, RLENGTH - 7)
    match($0, /ret=[0-9a-f]+$/); caller = hex(substr($0, RSTART + 4))
    inside = caller >= low && caller < high
    if (name == "gdi32.CreatePen") { if (inside) pens++; next }
    everywhere++
    if (!inside) next
    calls[name]++; total++
    if (ret ~ /^0+$/) { failed[name]++; failures++; print "failed: " name " from " sprintf("%08x", caller) }
  }
  END {
    for (n in calls) printf "  %-28s %6d calls %4d failed\n", n, calls[n], failed[n]
    printf "release calls in the process: %d; from the exe: %d, failed: %d; frame flashes: %d\n", everywhere, total, failures, pens
    if (pens < 3) { print "release-log: " pens + 0 " frame flashes; the two captures and the right-click make at least three" > "/dev/stderr"; exit 1 }
    exit failures > 0
  }'
