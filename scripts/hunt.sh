#!/usr/bin/env bash
# Hunts the failures that only some runs show: builds the presets (PRESETS, default win32 win64)
# and runs the test command's entries (all, or those that -R selects) round after round in the
# lanes of scripts/test.sh, optionally beside load lanes that keep other X servers, wineservers,
# compilers and the disk busy as a build or a second test command does. Each failure is printed
# as its entry ends, with the entry, the test, the failing checks' messages, the load average and
# where the entry's whole output is, and is never run again: a failure stays a failure.
# Everything it writes is under build/hunt/.
#
# Usage: scripts/hunt.sh [options] [-- ctest arguments]
#   --rounds N        runs the selected entries N times, one ctest after another (default 3)
#   -R REGEX          only the entries whose queue name (<preset>/<entry>) matches REGEX
#   --until-fail N    each round runs every entry up to N times, until it fails
#                     (ctest's --repeat until-fail:N)
#   --gtest-repeat N  every test executable runs its tests N times over (GTEST_REPEAT)
#   --shuffle         in a random order whose seed the report names (GTEST_SHUFFLE)
#   --load K          K load lanes: each a clone of HEAD in build/hunt/load/<k> running its test
#                     command (LANES of --load-lanes, default 4) from a clean build, started again
#                     each time it ends
#   --load-lanes L    the lanes of each load lane's test command
#   --load-fresh REL  one more load lane that runs scripts/fresh-machine.sh REL in its clone
#                     again and again (as root)
#   --cpus LIST       the hunt's own lanes (desktops, Wine, the tests) only on these processors
#                     (taskset's list, e.g. 0,1), the load lanes on all
# LANES sets the hunt's own lanes, as for scripts/test.sh. The failures of the load lanes' test
# commands are reported too, as "load lane <k>". Exits 1 when a failure came.
set -euo pipefail
# Read whole before any of it runs (up to the closing brace): a hunt lasts long, and bash reads a
# script as it goes, so an edit of this file would change the running hunt.
{
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/queue.sh"
hold_test_lock "$0" "$@"

rounds=3 load=0 load_lanes=4 load_fresh="" cpus="" ctest_args=()
usage() { sed -n '/^# Usage:/,/^# LANES/s/^# \{0,1\}//p' "$0" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    -R) ctest_args+=(-R "$2"); shift 2 ;;
    --until-fail) ctest_args+=(--repeat "until-fail:$2"); shift 2 ;;
    --gtest-repeat) export GTEST_REPEAT="$2"; shift 2 ;;
    --shuffle) export GTEST_SHUFFLE=1; shift ;;
    --load) load="$2"; shift 2 ;;
    --load-lanes) load_lanes="$2"; shift 2 ;;
    --load-fresh) load_fresh="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --) shift; ctest_args+=("$@"); break ;;
    *) usage ;;
  esac
done
# A run that passes on a second try hides the failure this script is for.
if [[ " ${ctest_args[*]} " == *until-pass* || " ${ctest_args[*]} " == *after-timeout* ]]; then
  echo "hunt: no entry runs again to pass (--repeat until-pass or after-timeout)" >&2
  exit 2
fi
[[ $rounds =~ ^[1-9][0-9]*$ && $load =~ ^[0-9]+$ ]] || usage
[ -z "$load_fresh" ] || [ "$(id -u)" -eq 0 ] || { echo "hunt: --load-fresh needs root" >&2; exit 2; }

PRESETS="${PRESETS:-win32 win64}"
source "$ROOT/scripts/build.sh"
HUNT="$ROOT/build/hunt/$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$HUNT"
FAILURES="$HUNT/failures.txt"
: >"$FAILURES"
relative() { echo "${1#"$ROOT/"}"; }
# The reports go to the hunt's output also from the load lanes' watchers, whose lines do not.
exec 3>&1

# The load average every 10 s, for the figures at the end.
(while :; do echo "$(date -u +%T) $(cut -d' ' -f1-3 /proc/loadavg)"; sleep 10; done) >"$HUNT/load.txt" &
sampler=$!

# report_failure WHERE PRESET ENTRY RESULT LOADAVG OUTPUT: the failure of one entry (WHERE: "round
# 3", "load lane 1"), from its output (the lines ctest printed after its result): each failed
# test with the location and message of each failing check, a check outside any test, or, where
# no test failed (a crash, a time-out), the output's last lines. The reports of the rounds and
# of the load lanes come at the same time: each takes its number under a lock. An output that is
# not UTF-8 is read as code page 932, the Japanese Windows' (Wine's own messages, ANSI texts).
report_failure() {
  local where="$1" preset="$2" entry="$3" result="$4" load_average="$5" output="$6" report count
  report="$(
    echo "  entry: $preset/$entry ($result)"
    awk -v root="$ROOT/" '
      { sub(/\r$/, "") }
      /[^ ]/ { last[++lines % 8] = $0 }
      /^Note: Randomizing tests. orders with a seed of / { print "  order: GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=" $9 }
      /^Repeating all tests \(iteration [0-9]+\)/ { iteration = " (iteration " substr($5, 1, length($5) - 1) ")" }
      /^\[ RUN      \] / { running = substr($0, 14); checks = ""; in_check = 0; next }
      /^\[       OK \] / { running = "" }
      /:[0-9]+: Failure$/ { in_check = 1; line = $0; sub(root, "", line); checks = checks "  check: " line "\n"; next }
      /^\[  FAILED  \] / && / \([0-9]+ ms\)$/ {
        name = substr($0, 14); sub(/ \([0-9]+ ms\)$/, "", name)
        print "  test:  " name iteration; printf "%s", checks; checks = ""; in_check = 0; running = ""; failed++; next
      }
      /^\[/ { in_check = 0 }
      in_check { checks = checks "         " $0 "\n" }
      END {
        # A time-out or a crash ends the output inside a test.
        if (running != "") print "  test:  " running iteration " (running when the output ended)"
        else if (checks != "") print "  outside any test:"
        printf "%s", checks
        if (checks == "" && !failed) {
          print "  no test reported a failure; the output ends:"
          for (i = lines - 7; i <= lines; i++) if (i > 0) print "         " last[i % 8]
        }
      }' <(iconv -f UTF-8 -t UTF-8 "$output" 2>/dev/null || iconv -c -f CP932 -t UTF-8 "$output")
    echo "  log:   $(relative "$output")"
  )"
  {
    flock 9
    count=$(($(grep -c '^hunt: FAILURE' "$FAILURES" || true) + 1))
    printf 'hunt: FAILURE %d: %s, %s UTC, load average %s\n%s\n' "$count" "$where" "$(date -u '+%F %T')" \
      "$load_average" "$report" | tee -a "$FAILURES" >&3
  } 9>>"$FAILURES.lock"
}

# watch_round WHERE DIR: passes the lines of run_queue (or of a test command) through and
# reports each failed entry once its output, kept in DIR, has come: the lines after its result
# that carry its preset's name, up to the next line about an entry or the run. Counts the entry
# runs in DIR/entry-runs.
watch_round() {
  local where="$1" dir="$2" line plain runs=0 preset="" entry="" result="" load_average="" output=""
  mkdir -p "$dir"
  finish_failure() {
    [ -n "$output" ] || return 0
    report_failure "$where" "$preset" "$entry" "$result" "$load_average" "$output"
    output=""
  }
  while IFS= read -r line; do
    plain="${line%$'\r'}"
    if [ -n "$output" ]; then
      if [[ $plain == "$preset: "* && ! $plain =~ ^[^:]+:\ +(Start\ +[0-9]+:|([0-9]+/[0-9]+\ +)?Test\ +\#[0-9]+:)\  ]]; then
        printf '%s\n' "$line"
        printf '%s\n' "${plain#"$preset: "}" >>"$output"
        continue
      fi
      finish_failure
    fi
    printf '%s\n' "$line"
    if [[ $plain =~ ^([^:\ ]+):\ +([0-9]+/[0-9]+\ +)?Test\ +\#[0-9]+:\ ([^ ]+)\ [.]*(\*\*\*)?(.*)$ ]]; then
      runs=$((runs + 1))
      if [ -n "${BASH_REMATCH[4]}" ]; then
        preset="${BASH_REMATCH[1]}" entry="${BASH_REMATCH[3]}"
        result="$(echo "${BASH_REMATCH[5]}" | tr -s ' ')"
        load_average="$(cut -d' ' -f1-3 /proc/loadavg)"
        output="$dir/$preset.${entry//\//_}.$runs.log"
        : >"$output"
      fi
    fi
  done
  finish_failure
  echo "$runs" >"$dir/entry-runs"
}

# Load lanes: each a session of its own, so that it ends with everything it started. Their clones stay
# from one hunt to the next.
LOAD="$ROOT/build/hunt/load"
load_sessions=()
load_watchers=()
# start_load_lane NAME COMMAND [LOG]: COMMAND run again and again in a clone of HEAD, LOAD/NAME,
# with a clean environment; its output in the hunt's load-NAME.log. The failures of the test
# command in LOG (that output unless named, relative to the clone) are reported as the rounds'
# are, with their outputs in the hunt's load-NAME/.
start_load_lane() {
  local clone="$LOAD/$1" head log
  head="$(git -C "$ROOT" rev-parse HEAD)"
  mkdir -p "$LOAD"
  [ -d "$clone/.git" ] || git clone -q --no-checkout "$ROOT" "$clone"
  git -C "$clone" fetch -q origin "$head" && git -C "$clone" checkout -q --detach "$head"
  echo "hunt: load lane $1: '$2' in $(relative "$clone") at $(git -C "$clone" log --oneline -1)"
  setsid env -i HOME="$HOME" PATH="$PATH" CI=true LANES="$load_lanes" bash -c '
    cd "$1" || exit 1
    while :; do
      start=$(date +%s) status=0
      echo "load: started $(date -u +%T): $2"
      bash -c "$2" </dev/null || status=$?
      echo "load: ended $(date -u +%T) with $status after $(( $(date +%s) - start )) s"
    done' load "$clone" "$2" >"$HUNT/load-$1.log" 2>&1 &
  load_sessions+=($!)
  log="${3:+$clone/$3}"
  # Ends when the lane's first process has, and what it wrote by then is read.
  tail -n +1 -F -s 1 --pid="$!" "${log:-$HUNT/load-$1.log}" 2>/dev/null |
    watch_round "load lane $1" "$HUNT/load-$1" >/dev/null &
  load_watchers+=($!)
}
# Ends each load lane's session and waits (at most 60 s) for its scripts' own ends to run (a
# fresh root's unmounting, the test command's servers); then the servers of the clones' prefixes.
stop_load_lanes() {
  local session i prefix
  [ ${#load_sessions[@]} -gt 0 ] || return 0
  # By session: timeout (scripts/desktop.sh, bounded) puts its command in a process group of its own.
  for session in "${load_sessions[@]}"; do pkill -TERM -s "$session" 2>/dev/null || true; done
  for session in "${load_sessions[@]}"; do
    for i in $(seq 60); do pgrep -s "$session" >/dev/null || break; sleep 1; done
    pkill -KILL -s "$session" 2>/dev/null || true
  done
  while IFS= read -r prefix; do
    WINEPREFIX="${prefix%/system.reg}" "$WINESERVER" -k 2>/dev/null || true
  done < <(find "$LOAD" -path '*/fresh-*' -prune -o -name system.reg -print 2>/dev/null)
  for i in $(seq 10); do kill -0 "${load_watchers[@]}" 2>/dev/null || break; sleep 1; done
  kill "${load_watchers[@]}" 2>/dev/null || true
  load_sessions=() load_watchers=()
}
end_hunt() {
  stop_load_lanes
  kill "$sampler" 2>/dev/null || true
  end_desktops
}
trap end_hunt EXIT

# A clean build each time: the compilers, a new prefix (wineboot) and the lanes' copies of it.
for k in $(seq "$load"); do
  start_load_lane "$k" "rm -rf build/win32 build/win64 build/queue && bash scripts/test.sh"
done
[ -z "$load_fresh" ] ||
  start_load_lane "fresh-$load_fresh" "bash scripts/fresh-machine.sh $load_fresh" "build/fresh-$load_fresh.log"

# What starts from here on, the lanes' desktops and servers included, inherits the processors.
[ -z "$cpus" ] || taskset -p -c "$cpus" $$ >/dev/null
# As in scripts/test.sh: the lanes' servers are this run's, the prepared prefix's is not.
END_PREFIXES=""
lanes="${LANES:-$(( 2 * $(nproc) < 10 ? 2 * $(nproc) : 10 ))}"
start_queue "$lanes"

echo "hunt: $rounds rounds of $PRESETS${ctest_args[*]:+ (ctest ${ctest_args[*]})} in $lanes lanes${cpus:+ on processors $cpus}," \
  "$load load lanes${load_fresh:+ and a fresh $load_fresh root}; reports in $(relative "$HUNT")"
started=$SECONDS
summary=()
for round in $(seq "$rounds"); do
  dir="$HUNT/round-$round"
  mkdir -p "$dir"
  round_start=$SECONDS before="$(cut -d' ' -f1-3 /proc/loadavg)"
  echo "hunt: round $round of $rounds at $(date -u +%T) UTC, load average $before"
  status=0
  run_queue "$dir/@PRESET@.ctest.log" "${ctest_args[@]}" | watch_round "round $round" "$dir" || status=$?
  cp "$QUEUE/Testing/Temporary/LastTest.log" "$dir/LastTest.log" 2>/dev/null || true
  took=$((SECONDS - round_start))
  summary+=("$(printf 'round %d: %s entry runs, %d failures, %d min %02d s, load average %s at its start and %s at its end' \
    "$round" "$(cat "$dir/entry-runs")" "$(grep -c "^hunt: FAILURE [0-9]*: round $round," "$FAILURES" || true)" \
    $((took / 60)) $((took % 60)) "$before" "$(cut -d' ' -f1-3 /proc/loadavg)")")
  echo "hunt: ${summary[-1]} (ctest: $status)"
done
took=$((SECONDS - started))
stop_load_lanes
failures=$(grep -c '^hunt: FAILURE [0-9]*: round' "$FAILURES" || true)
for name in $(cd "$HUNT" && ls load-*.log 2>/dev/null | sed 's/^load-//; s/\.log$//'); do
  summary+=("$(printf 'load lane %s: %d of its runs ended, %d entry runs, %d failures (%s)' "$name" \
    "$(grep -c '^load: ended' "$HUNT/load-$name.log" || true)" "$(cat "$HUNT/load-$name/entry-runs" 2>/dev/null || echo 0)" \
    "$(grep -c "^hunt: FAILURE [0-9]*: load lane $name," "$FAILURES" || true)" "$(relative "$HUNT/load-$name.log")")")
done
kill "$sampler" 2>/dev/null || true
summary+=("$(awk '{ n++; s += $2; if (n == 1 || $2 < lo) lo = $2; if ($2 > hi) hi = $2 }
  END { if (n) printf "1-minute load average over the hunt: mean %.1f, least %.1f, most %.1f (%d samples)", s / n, lo, hi, n }' \
  "$HUNT/load.txt")")
echo "hunt: == $rounds rounds in $((took / 60)) min $((took % 60)) s, $failures failures in them," \
  "$(($(grep -c '^hunt: FAILURE' "$FAILURES" || true) - failures)) in the load lanes ($(relative "$FAILURES"))"
printf 'hunt: %s\n' "${summary[@]}" | tee "$HUNT/summary.txt"
# A failure in a load lane's test command is one of the same tests under the same load.
[ ! -s "$FAILURES" ]
exit
}
