#!/usr/bin/env bash
# Installs what is missing, runs the review checks (paths that differ only in case, the
# format, clang-tidy), builds the 32-bit and the 64-bit program, and runs every test of both under
# Wine. PRESETS=win32 limits it to one; LANES sets how many tests run at once, each on a
# desktop and Wine prefix of its own. One ctest runs the entries of every preset from one
# queue, so that a lane that comes free takes the next entry of either; each entry's result is
# printed as it ends, after its preset's name, and kept in build/<preset>/ctest.log.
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
start_lanes "$WINEPREFIX" "$lanes"
export CORVANE_LANES_DIR="$LANES_DIR"
lanes_spec 1 "$lanes" >"$LANES_DIR/lanes.json"

# The queue: a test file that names each preset's build folder. ctest numbers the entries of
# the first folder 1 to n, those of the next from n + 1, and so on; firsts holds each preset's
# first number, by which a line is told to be a preset's.
QUEUE="$ROOT/build/queue"
mkdir -p "$QUEUE"
firsts=()
folders=""
next=1
for preset in "${presets[@]}"; do
  firsts+=("$next")
  folders="$folders \"$ROOT/build/$preset\""
  count=$(ctest --test-dir "$ROOT/build/$preset" -N | sed -n 's/^Total Tests: //p')
  next=$((next + count))
done
# ctest keeps each entry's time of the last run by its name, which the presets share, and so
# starts the longest of one preset's entries first and the other's last. The queue gives each
# name its longest time in the presets' last logs as its cost instead, for both presets.
declare -A cost=()
for preset in "${presets[@]}"; do
  [ -f "$ROOT/build/$preset/ctest.log" ] || continue
  while IFS= read -r line; do
    [[ $line =~ Test\ +\#[0-9]+:\ ([^ ]+)\ .*\ ([0-9]+)\.[0-9]+\ sec$ ]] || continue
    ((BASH_REMATCH[2] <= ${cost[${BASH_REMATCH[1]}]:-0})) || cost[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
  done <"$ROOT/build/$preset/ctest.log"
done
{
  printf 'subdirs(%s)\n' "${folders# }"
  for name in "${!cost[@]}"; do printf 'set_tests_properties("%s" PROPERTIES COST %s)\n' "$name" "${cost[$name]}"; done
} >"$QUEUE/CTestTestfile.cmake"

# The preset whose entry number $1 is.
preset_of() {
  local i
  for ((i = ${#presets[@]} - 1; i > 0; i--)); do
    (($1 >= firsts[i])) && break
  done
  echo "${presets[$i]}"
}

# Each line of ctest's output as it comes: a line about an entry (its start, its result, and the
# output of a failed one, which follows its result) after the entry's preset's name and into that
# preset's ctest.log; a line about the whole run as it is, into every log.
split_by_preset() {
  local line preset="" summary="" p
  declare -A log
  for p in "${presets[@]}"; do
    exec {log[$p]}>"$ROOT/build/$p/ctest.log"
  done
  while IFS= read -r line; do
    if [[ $line =~ ^\ *Start\ +([0-9]+): || $line =~ Test\ +\#([0-9]+): || $line =~ ^$'\t'\ *([0-9]+)\ -\  ]]; then
      preset=$(preset_of "${BASH_REMATCH[1]}")
    elif [[ -n $summary || $line =~ ^[0-9]+%\ tests\ passed ]]; then
      summary=1 preset=""
    fi
    if [ -n "$preset" ]; then
      printf '%s: %s\n' "$preset" "$line"
      printf '%s\n' "$line" >&"${log[$preset]}"
    else
      printf '%s\n' "$line"
      for p in "${presets[@]}"; do printf '%s\n' "$line" >&"${log[$p]}"; done
    fi
  done
}

# As the test presets in CMakePresets.json run ctest, with the lanes as its resource.
status=0
(cd "$QUEUE" && ctest -j "$lanes" --resource-spec-file "$LANES_DIR/lanes.json" --output-on-failure \
  --no-tests=error --timeout 300 "$@") 2>&1 | split_by_preset || status=$?
for preset in "${presets[@]}"; do
  log="build/$preset/ctest.log"
  if grep -qE $'^\t *[0-9]+ - ' "$ROOT/$log"; then
    echo "== $preset: FAILED ($log)"
  else
    echo "== $preset: $([ $status -eq 0 ] && echo passed || echo "FAILED (ctest: $status)") ($log)"
  fi
done
exit $status
