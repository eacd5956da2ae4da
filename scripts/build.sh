# Sourced by run.sh and test.sh: set-up, then configure and build each preset in PRESETS, then
# the environment of scripts/env.sh.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESETS="${PRESETS:-win32}"
# test.sh runs the set-up itself, before the review checks that need its tools.
[ -n "${SET_UP_DONE:-}" ] || bash "$ROOT/scripts/setup.sh"
cd "$ROOT"
for preset in $PRESETS; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
done
# One Wine prefix (64-bit, so it runs both kinds of program) serves every preset.
BUILD_DIR="$ROOT/build/${PRESETS%% *}"
source "$ROOT/scripts/env.sh"
