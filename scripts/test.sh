#!/usr/bin/env bash
# Installs what is missing, builds the 32-bit and the 64-bit program, and runs every test
# of both under Wine. PRESETS=win32 limits it to one.
set -euo pipefail
PRESETS="${PRESETS:-win32 win64}"
source "$(dirname "$0")/build.sh"
status=0
for preset in $PRESETS; do
  ctest --preset "$preset" "$@" || status=$?
done
exit $status
