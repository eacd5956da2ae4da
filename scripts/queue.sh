# Sourced by test.sh and hunt.sh: the one checkout-wide lock, and the entries of every preset in
# PRESETS run side by side in lanes (scripts/desktop.sh, start_lanes) from one ctest queue.

# hold_test_lock SCRIPT ARGS...: runs SCRIPT again with ARGS under build/test.lock, unless this
# already is that run (CORVANE_TEST_LOCKED), and then exits with its status: one run of the lanes
# at a time per checkout, whichever script runs them. A second one waits for the first.
hold_test_lock() {
  local script="$1" name status=0
  shift
  [ -z "${CORVANE_TEST_LOCKED:-}" ] || return 0
  name="$(basename "$script" .sh)"
  mkdir -p "$ROOT/build"
  # The lock is held by flock itself (-o), not by the desktops and servers the run starts.
  flock -n "$ROOT/build/test.lock" true ||
    echo "$name: another test command or hunt runs in this checkout; waiting for it to end (at most 1 h)"
  CORVANE_TEST_LOCKED=1 flock -o -w 3600 -E 75 "$ROOT/build/test.lock" bash "$script" "$@" || status=$?
  [ $status -ne 75 ] || echo "$name: build/test.lock was still held after 1 h" >&2
  exit $status
}

# Prints the entries of the test file in folder $2 and of the folders it names, for preset $1.
queue_entries() {
  local preset="$1" dir="$2" line name sub
  [ -f "$dir/CTestTestfile.cmake" ] || return 0
  while IFS= read -r line; do
    case "$line" in
      'add_test([=['*) echo "add_test([=[$preset/${line#'add_test([=['}" ;;
      'set_tests_properties([=['*)
        name="${line#'set_tests_properties([=['}"
        if [[ $line == *CORVANE_DPI=* && ! $line =~ \ LABELS\ \"([^\"]*\;)?scaled[\;\"] ]]; then
          echo "test: $preset's ${name%%]=]*} sets CORVANE_DPI but has no label scaled (tests/CMakeLists.txt)" >&2
          exit 1
        fi
        if [[ $line == *CORVANE_MONITORS=* && ! $line =~ \ LABELS\ \"([^\"]*\;)?monitors[\;\"] ]]; then
          echo "test: $preset's ${name%%]=]*} sets CORVANE_MONITORS but has no label monitors (tests/CMakeLists.txt)" >&2
          exit 1
        fi
        # A working folder the entry sets itself comes later, and wins.
        echo "set_tests_properties([=[$preset/${name%%]=]*}]=] PROPERTIES WORKING_DIRECTORY \"$dir\" ${line#*]=] PROPERTIES }"
        ;;
      'subdirs("'*)
        sub="${line#'subdirs("'}"
        queue_entries "$preset" "$(cd "$dir/${sub%'")'}" && pwd)"
        ;;
    esac
  done <"$dir/CTestTestfile.cmake"
}

# start_queue LANES: starts the lanes, writes the queue and decides which entries it leaves out.
# The queue is one test file with the entries of every preset's build folder, each renamed
# <preset>/<entry> and run in its own folder. The names must differ: ctest keeps its times by
# name, and with one name in two folders its lanes let only some of the entries run at once.
# Sets QUEUE, QUEUE_LANES and QUEUE_LEAVE_OUT (ctest's arguments for the entries left out).
start_queue() {
  local preset count expected=0 queued probe scaled two monitors=1 left_out=()
  QUEUE_LANES="$1"
  read -r -a presets <<<"$PRESETS"
  # A desktop on two monitors in each lane, for the entries labelled "monitors", where this
  # set-up may run Xorg; else those entries are left out, with a line that says so.
  xorg_usable || monitors=""
  start_lanes "$WINEPREFIX" "$QUEUE_LANES" $monitors
  export CORVANE_LANES_DIR="$LANES_DIR"
  lanes_spec 1 "$QUEUE_LANES" >"$LANES_DIR/lanes.json"
  QUEUE="$ROOT/build/queue"
  mkdir -p "$QUEUE"
  for preset in "${presets[@]}"; do
    queue_entries "$preset" "$ROOT/build/$preset"
    count=$(ctest --test-dir "$ROOT/build/$preset" -N | sed -n 's/^Total Tests: //p')
    expected=$((expected + count))
  done >"$QUEUE/CTestTestfile.cmake"
  queued=$(ctest --test-dir "$QUEUE" -N | sed -n 's/^Total Tests: //p')
  [ "$queued" = "$expected" ] || {
    echo "test: build/queue/CTestTestfile.cmake has $queued entries, not the presets' $expected (a CMake that writes its test files otherwise?)" >&2
    return 1
  }

  # Whether the system scales a program that is not DPI-aware, as Windows 8.1 and later and Wine 10
  # do and Wine 8 does not: scale_probe, run in lane 1's 144-DPI prefix, prints the screen's width
  # as it sees it and the physical one. Where the two are equal the entries labelled "scaled" (the
  # entries with a CORVANE_DPI) could show nothing that they test, and are left out.
  probe=$(CTEST_RESOURCE_GROUP_0_DESKTOP=id:1,slots:1 CORVANE_DPI=144 \
    "$ROOT/scripts/wine-run" "$ROOT/build/${presets[0]}/tests/scale_probe.exe" | tr -d '\r') || true
  [[ $probe =~ ^([0-9]+)\ ([0-9]+)$ ]] || { echo "test: scale_probe printed '$probe', not two widths" >&2; return 1; }
  if [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ]; then
    left_out+=(scaled)
    scaled=$(ctest --test-dir "$QUEUE" -N -L '^scaled$' | sed -n 's/^ *Test *#[0-9]*: //p' | tr '\n' ' ')
    echo "test: $(wine --version) scales nothing at 144 DPI (scale_probe sees the screen ${BASH_REMATCH[1]} pixels" \
      "wide, as it is), so the entries labelled scaled are left out (${scaled% }); they run in .ci/run's" \
      "Debian 13 part and in scripts/fresh-machine.sh trixie"
  fi
  if [ -z "$monitors" ]; then
    left_out+=(monitors)
    two=$(ctest --test-dir "$QUEUE" -N -L '^monitors$' | sed -n 's/^ *Test *#[0-9]*: //p' | tr '\n' ' ')
    echo "test: $XORG_REFUSED, so there is no desktop on two monitors and the entries labelled monitors are" \
      "left out (${two% }); they run as root"
  fi
  # ctest's -LE takes one expression: the labels left out, as alternatives.
  QUEUE_LEAVE_OUT=()
  [ ${#left_out[@]} -eq 0 ] || QUEUE_LEAVE_OUT=(-LE "^($(IFS='|'; echo "${left_out[*]}"))\$")
}

# Each line of ctest's output as it comes: a line about an entry (its start, its result, and the
# output of a failed one, which follows its result) after the entry's preset's name, without it
# in the entry's name, and into that preset's log ($1, with @PRESET@ for its name); a line about
# the whole run as it is, into every log.
split_by_preset() {
  local pattern="$1" line preset="" summary="" p
  declare -A log
  for p in "${presets[@]}"; do
    exec {log[$p]}>"${pattern//@PRESET@/$p}"
  done
  while IFS= read -r line; do
    if [[ $line =~ (Start\ +[0-9]+:\ |Test\ +\#[0-9]+:\ |^$'\t'\ *[0-9]+\ -\ )([^/ ]+)/ ]] &&
      [ -n "${log[${BASH_REMATCH[2]}]:-}" ]; then
      preset="${BASH_REMATCH[2]}"
      line="${line/"$preset/"/}"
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

# run_queue LOG [CTEST_ARGS...]: one ctest over the queue, as the test presets in CMakePresets.json
# run it, with the lanes as its resource, its lines split by preset (LOG as for split_by_preset),
# then a line per preset that says whether it passed. One job more than the lanes, so that the
# exe's second build (two processors and no lane, tests/exe) leaves one lane idle while it runs,
# not two. Returns ctest's status.
run_queue() {
  local pattern="$1" status=0 preset result log failed=()
  shift
  (cd "$QUEUE" && ctest -j "$((QUEUE_LANES + 1))" --resource-spec-file "$LANES_DIR/lanes.json" --output-on-failure \
    --no-tests=error --timeout 300 "${QUEUE_LEAVE_OUT[@]}" "$@") 2>&1 | split_by_preset "$pattern" || status=$?
  # A preset failed when an entry of its failed, or when ctest failed and no entry did.
  for preset in "${presets[@]}"; do
    grep -qE $'^\t *[0-9]+ - ' "${pattern//@PRESET@/$preset}" && failed+=("$preset")
  done
  for preset in "${presets[@]}"; do
    if [[ " ${failed[*]} " == *" $preset "* ]]; then
      result=FAILED
    elif [ $status -ne 0 ] && [ ${#failed[@]} -eq 0 ]; then
      result="FAILED (ctest: $status)"
    else
      result=passed
    fi
    log="${pattern//@PRESET@/$preset}"
    echo "== $preset: $result (${log#"$ROOT/"})"
  done
  return $status
}
