#!/usr/bin/env bash
# Takes docs/screenshot.png: Corvane.exe on a private display and Wine prefix, its tree filled,
# cropped to the main window. Needs a built Corvane.exe (scripts/build.sh); BUILD_DIR picks the build.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build/win32}"
# A prefix of its own keeps windows of other Wine programs out of the tree.
export CORVANE_WINEPREFIX="$BUILD_DIR/wineprefix-screenshot"
unset DISPLAY
source "$ROOT/scripts/env.sh"

OUT="${1:-$ROOT/docs/screenshot.png}"
mkdir -p "$(dirname "$OUT")"
# Ended with its desktop when the script ends (scripts/env.sh).
wine "$BUILD_DIR/Corvane.exe" &

WINDOW="$(wait_for_window Corvane)" || { echo "screenshot: Corvane's window did not appear" >&2; exit 1; }
# The tree fills 100 ms after the window appears; the rest lets the busy bar be wiped.
sleep 2

eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
SHOT="$(mktemp --suffix=.png)"
import -window root "$SHOT"
convert "$SHOT" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$OUT"
rm -f "$SHOT"
echo "screenshot: $OUT (${WIDTH}x${HEIGHT} at ${X},${Y})"
