# Sourced by run.sh and test.sh: set-up, configure and build the given preset.
PRESET="${PRESET:-win32}"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build/$PRESET"
bash "$ROOT/scripts/setup.sh"
cd "$ROOT"
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET"
source "$ROOT/scripts/env.sh"
