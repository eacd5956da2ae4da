#!/usr/bin/env bash
# Installs what is missing, runs the review checks (paths that differ only in case, the
# format, clang-tidy), builds the 32-bit and the 64-bit program, and runs every test of both under
# Wine (where the Wine scales nothing, all but the entries labelled "scaled"). PRESETS=win32
# limits it to one; LANES sets how many tests run at once, each in a lane with a desktop and
# Wine prefixes of its own. One ctest runs the entries of every preset from one queue, so that
# a lane that comes free takes the next entry of either; each entry's result is printed as it
# ends, after its preset's name, and kept in build/<preset>/ctest.log.
# One run at a time per checkout: a second one waits for the first (build/test.lock).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/queue.sh"
hold_test_lock "$0" "$@"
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
# Two lanes per processor, at most 10: most entries wait on the program's real timings (the
# capture's 1 s ticks, the 0.8 s flash) far more than they compute, so on two processors four
# lanes end the run in about half the time of two, each entry taking about as long.
lanes="${LANES:-$(( 2 * $(nproc) < 10 ? 2 * $(nproc) : 10 ))}"
start_queue "$lanes"
run_queue "$ROOT/build/@PRESET@/ctest.log" "$@"
