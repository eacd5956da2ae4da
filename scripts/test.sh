#!/usr/bin/env bash
# Installs what is missing, runs the review checks (paths that differ only in case, the
# format, clang-tidy), builds the 32-bit and the 64-bit program, and runs every test of both under
# Wine. PRESETS=win32 limits it to one; LANES sets how many tests run at once, each on a
# desktop and Wine prefix of its own. The presets run side by side, sharing the lanes; each
# entry's result is printed as it ends, after its preset's name.
# One run at a time per checkout: a second one waits for the first (build/test.lock).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${CORVANE_TEST_LOCKED:-}" ]; then
  mkdir -p "$ROOT/build"
  # The lock is held by flock itself (-o), not by the desktops and servers the run starts.
  flock -n "$ROOT/build/test.lock" true ||
    echo "test: another test command runs in this checkout; waiting for it to end (at most 1 h)"
  status=0
  CORVANE_TEST_LOCKED=1 flock -o -w 3600 -E 75 "$ROOT/build/test.lock" bash "$0" "$@" || status=$?
  [ $status -ne 75 ] || echo "test: build/test.lock was still held after 1 h" >&2
  exit $status
fi
PRESETS="${PRESETS:-win32 win64}"
bash "$ROOT/scripts/check-case.sh"
bash "$ROOT/scripts/setup.sh"
SET_UP_DONE=1
bash "$ROOT/scripts/check-format.sh"
bash "$ROOT/scripts/check-tidy.sh"
source "$ROOT/scripts/build.sh"
# The tests run in the lanes' prefixes, not in the one prepared here, which a scripts/run.sh
# of this checkout may be using: its server is not this run's to end.
END_PREFIXES=""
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
  # Each line as it comes, after the preset's name; the whole output also in its ctest.log.
  (
    ctest --preset "$preset" -j "$share" --resource-spec-file "$LANES_DIR/$preset.json" "$@" 2>&1 |
      tee "$ROOT/build/$preset/ctest.log" | sed -u "s/^/$preset: /"
    exit "${PIPESTATUS[0]}"
  ) &
  pids+=($!)
done
status=0
for i in "${!presets[@]}"; do
  preset_status=0
  wait "${pids[$i]}" || preset_status=$?
  [ $preset_status -eq 0 ] || status=$preset_status
  echo "== ${presets[$i]}: $([ $preset_status -eq 0 ] && echo passed || echo "FAILED ($preset_status)")" \
    "(build/${presets[$i]}/ctest.log)"
done
exit $status
