#!/usr/bin/env bash
# Installs what is missing, builds the 32-bit and the 64-bit program, and runs every test
# of both under Wine. PRESETS=win32 limits it to one; LANES sets how many tests run at once,
# each on a desktop and Wine prefix of its own.
set -euo pipefail
PRESETS="${PRESETS:-win32 win64}"
source "$(dirname "$0")/build.sh"
lanes="${LANES:-$(( $(nproc) < 10 ? $(nproc) : 10 ))}"
start_lanes "$WINEPREFIX" "$lanes"
trap 'for f in "$LANES_DIR"/*.env; do (source "$f"; wineserver -k 2>/dev/null); done
      wineserver -k 2>/dev/null; kill $CORVANE_DESKTOP_PIDS $LANES_PIDS 2>/dev/null || true' EXIT
export CORVANE_LANES_DIR="$LANES_DIR"
status=0
for preset in $PRESETS; do
  ctest --preset "$preset" -j "$lanes" --resource-spec-file "$LANES_DIR/resources.json" "$@" || status=$?
done
exit $status
