#!/usr/bin/env bash
# Installs what is missing, runs the review checks (paths that differ only in case, the
# format, clang-tidy), builds the 32-bit and the 64-bit program, and runs every test of both under
# Wine. PRESETS=win32 limits it to one; LANES sets how many tests run at once, each on a
# desktop and Wine prefix of its own. The presets run side by side, sharing the lanes.
set -euo pipefail
PRESETS="${PRESETS:-win32 win64}"
bash "$(dirname "$0")/check-case.sh"
bash "$(dirname "$0")/setup.sh"
bash "$(dirname "$0")/check-format.sh"
bash "$(dirname "$0")/check-tidy.sh"
source "$(dirname "$0")/build.sh"
read -r -a presets <<<"$PRESETS"
lanes="${LANES:-$(( $(nproc) < 10 ? $(nproc) : 10 ))}"
(( lanes >= ${#presets[@]} )) || lanes=${#presets[@]}
start_lanes "$WINEPREFIX" "$lanes"
export CORVANE_LANES_DIR="$LANES_DIR"

share=$(( lanes / ${#presets[@]} ))
pids=()
for i in "${!presets[@]}"; do
  preset="${presets[$i]}"
  lanes_spec $(( i * share + 1 )) $(( (i + 1) * share )) >"$LANES_DIR/$preset.json"
  ctest --preset "$preset" -j "$share" --resource-spec-file "$LANES_DIR/$preset.json" "$@" \
    >"$ROOT/build/$preset/ctest.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!presets[@]}"; do
  wait "${pids[$i]}" || status=$?
  echo "== ${presets[$i]}"
  cat "$ROOT/build/${presets[$i]}/ctest.log"
done
exit $status
