# Sourced: a desktop like a user's (Xvfb with a window manager, Windows-drawn frames) and a
# Wine prefix prepared for Corvane.

# The processes of every desktop started here, for end_desktops.
DESKTOP_PIDS=""

# Starts Xvfb on a display number that it picks itself, and openbox on it; sets DESKTOP_DISPLAY.
# With no window manager, Wine waits about 2 s for one on every hide and destroy of a top-level
# window, and no title bar is on the screen. On a busy machine either can be slow to come up:
# each gets 30 s, and a desktop that does not come up is made once more. When the second one
# fails too, the error names what it is for ($1, e.g. "lane 3") and quotes the server's or the
# window manager's own output.
start_desktop() {
  local what="${1:-the desktop}" attempt status=1
  DESKTOP_FAILED=""
  for attempt in 1 2; do
    try_desktop && { status=0; break; }
    [ $attempt -eq 1 ] && echo "desktop: $what: $DESKTOP_ERROR; trying once more" >&2
  done
  # A failed attempt's X server lives until now, so that the second one takes another number.
  kill $DESKTOP_FAILED 2>/dev/null || true
  [ $status -eq 0 ] || echo "desktop: $what: $DESKTOP_ERROR" >&2
  return $status
}

# await_display FILE PID: waits up to 30 s for the X server PID to write its display number
# into FILE (-displayfd); fails when the server exits first or the time is up.
await_display() {
  local i
  for i in $(seq 300); do
    [ -s "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -s "$1" ]
}

# start_window_manager DISPLAY LOG: openbox on DISPLAY, its output in LOG, its process in WM_PID;
# waits up to 30 s for it to announce itself on the root window (EWMH _NET_SUPPORTING_WM_CHECK),
# and fails when it exits first or the time is up.
start_window_manager() {
  local i
  DISPLAY="$1" openbox --sm-disable >"$2" 2>&1 &
  WM_PID=$!
  for i in $(seq 300); do
    DISPLAY="$1" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 $WM_PID 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# One attempt of start_desktop; on failure ends the window manager, leaves the X server in
# DESKTOP_FAILED and sets DESKTOP_ERROR.
try_desktop() {
  local display_file log xvfb
  display_file=$(mktemp)
  log=$(mktemp)
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$display_file" >"$log" 2>&1 &
  xvfb=$!
  if ! await_display "$display_file" $xvfb; then
    kill $xvfb 2>/dev/null || true
    DESKTOP_ERROR="Xvfb did not start: $(tail -n 5 "$log" | tr '\n' ' ')"
    rm -f "$display_file" "$log"
    return 1
  fi
  DESKTOP_DISPLAY=":$(head -n 1 "$display_file")"
  rm -f "$display_file"
  if start_window_manager "$DESKTOP_DISPLAY" "$log"; then
    DESKTOP_PIDS="$DESKTOP_PIDS $xvfb $WM_PID"
    rm -f "$log"
    return 0
  fi
  DESKTOP_ERROR="the window manager did not start on $DESKTOP_DISPLAY"
  if kill -0 $WM_PID 2>/dev/null; then DESKTOP_ERROR="$DESKTOP_ERROR within 30 s"; else DESKTOP_ERROR="$DESKTOP_ERROR (it exited)"; fi
  [ -s "$log" ] && DESKTOP_ERROR="$DESKTOP_ERROR; openbox said: $(tail -n 5 "$log" | tr '\n' ' ')"
  kill $WM_PID 2>/dev/null || true
  DESKTOP_FAILED="$DESKTOP_FAILED $xvfb"
  rm -f "$log"
  return 1
}

# Whether this set-up may run Xorg: as root, or through Debian's Xorg.wrap where its
# configuration lets anybody start it. Sets XORG_REFUSED to why not.
xorg_usable() {
  XORG_REFUSED=""
  command -v Xorg >/dev/null || { XORG_REFUSED="Xorg is not installed"; return 1; }
  [ "$(id -u)" -eq 0 ] && return 0
  if [ -x /usr/lib/xorg/Xorg.wrap ] && grep -qs '^ *allowed_users *= *anybody' /etc/X11/Xwrapper.config; then
    return 0
  fi
  XORG_REFUSED="Xorg runs only as root here (not root, and no Xorg.wrap that lets anybody start it)"
  return 1
}

# The two monitors: DUMMY0 1920 x 1080, primary, and DUMMY1 1280 x 1024 left of it, so that
# Windows places the primary at (0, 0)-(1920, 1080) and the second at (-1280, 0)-(0, 1024).
write_xorg_config() {
  cat >"$1" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
  Option "AllowMouseOpenFail" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 131072
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
  Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1920x1080"
    Virtual 4096 2304
  EndSubSection
EndSection
CONF
}

# start_monitors_desktop DIR WHAT: Xorg with the dummy driver and two monitors, one at negative
# coordinates, with openbox; its config, an empty config folder (so that the machine's own is not
# read) and its log in DIR. Sets MONITORS_DISPLAY. Fails naming WHAT and quoting the server's log.
start_monitors_desktop() {
  local dir="$1" what="$2" display_file xorg
  mkdir -p "$dir/xorg.conf.d"
  write_xorg_config "$dir/xorg.conf"
  display_file="$dir/display"
  : >"$display_file"
  Xorg -displayfd 9 -config "$dir/xorg.conf" -configdir "$dir/xorg.conf.d" -noreset -nolisten tcp -sharevts \
    -keeptty -novtswitch -logfile "$dir/xorg.log" 9>"$display_file" >"$dir/xorg.out" 2>&1 </dev/null &
  xorg=$!
  if ! await_display "$display_file" $xorg; then
    kill $xorg 2>/dev/null || true
    echo "desktop: $what: Xorg did not start ($dir/xorg.log): $(grep -h '(EE)' "$dir/xorg.log" "$dir/xorg.out" 2>/dev/null | tail -n 3 | tr '\n' ' ')" >&2
    return 1
  fi
  MONITORS_DISPLAY=":$(head -n 1 "$display_file")"
  DESKTOP_PIDS="$DESKTOP_PIDS $xorg"
  if ! { DISPLAY="$MONITORS_DISPLAY" xrandr --addmode DUMMY1 1280x1024 &&
    DISPLAY="$MONITORS_DISPLAY" xrandr --output DUMMY1 --mode 1280x1024 --pos 0x0 \
      --output DUMMY0 --mode 1920x1080 --pos 1280x0 --primary; } >>"$dir/xorg.out" 2>&1; then
    echo "desktop: $what: xrandr could not set the two monitors on $MONITORS_DISPLAY: $(tail -n 2 "$dir/xorg.out" | tr '\n' ' ')" >&2
    return 1
  fi
  # Asked once before any Wine starts: without this query, Wine 8 found one monitor there.
  if ! DISPLAY="$MONITORS_DISPLAY" xrandr --listmonitors 2>&1 | grep -q '^Monitors: 2$'; then
    echo "desktop: $what: $MONITORS_DISPLAY does not have two monitors: $(DISPLAY="$MONITORS_DISPLAY" xrandr --listmonitors 2>&1 | tr '\n' ' ')" >&2
    return 1
  fi
  if start_window_manager "$MONITORS_DISPLAY" "$dir/openbox.log"; then
    DESKTOP_PIDS="$DESKTOP_PIDS $WM_PID"
    return 0
  fi
  kill $WM_PID 2>/dev/null || true
  echo "desktop: $what: the window manager did not start on $MONITORS_DISPLAY: $(tail -n 3 "$dir/openbox.log" | tr '\n' ' ')" >&2
  return 1
}

# The prefixes whose wineserver end_desktops ends: the one this script runs Wine in (env.sh)
# and its lanes (start_lanes); never a server of another run.
END_PREFIXES=""

# Ends the wineserver of each prefix in END_PREFIXES, with what runs in them, and every desktop
# started here. A server that is already gone is no error: this runs as an exit trap, where a
# failing command would replace the script's status.
end_desktops() {
  local prefix
  for prefix in $END_PREFIXES; do
    [ -d "$prefix" ] && { WINEPREFIX="$prefix" "$WINESERVER" -k 2>/dev/null || true; }
  done
  kill $DESKTOP_PIDS 2>/dev/null || true
}

# bounded SECONDS WHAT COMMAND...: runs COMMAND, and fails naming WHAT when it has not ended
# within SECONDS.
bounded() {
  local seconds="$1" what="$2" status=0
  shift 2
  timeout -k 10 "$seconds" "$@" || status=$?
  [ $status -eq 124 ] || [ $status -eq 137 ] && echo "$what did not end within $seconds s" >&2
  return $status
}

# Prints the X window whose name is exactly $1 once it appears; fails after about 20 s.
wait_for_window() {
  local window i
  for i in $(seq 200); do
    window="$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)" && [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.1
  done
  return 1
}

# The settings below; a change to them, a new number.
PREFIX_SETTINGS=5

# What a prefix made now is: the Wine that makes it and the settings. A prefix's stamp file,
# written last, holds this and when it was made; a prefix without it, or with another Wine or
# settings, is made again.
prefix_kind() {
  echo "$(wine --version 2>/dev/null) settings $PREFIX_SETTINGS"
}

# Makes the prefix $1 unless its stamp says it is of this kind. It is made in $1.new and moved
# into place only when complete, so a run stopped at any point leaves either the old prefix or
# nothing, and the next run starts again. A lock keeps two scripts of one checkout from making
# the same prefix at once.
prepare_prefix() {
  local prefix="$1" kind
  kind="$(prefix_kind)"
  [ "$(head -n 1 "$prefix/.corvane-prefix" 2>/dev/null)" = "$kind" ] && return 0
  (
    exec 9>"$prefix.lock"
    flock -n 9 || {
      echo "setup: another script of this checkout is making $prefix; waiting for it (at most 10 min)"
      flock -w 600 9 || { echo "setup: $prefix.lock still held after 10 min" >&2; exit 1; }
    }
    [ "$(head -n 1 "$prefix/.corvane-prefix" 2>/dev/null)" = "$kind" ] && exit 0
    # Not held by the server and programs that make_prefix starts, which may outlive this run.
    make_prefix "$prefix.new" "$kind" 9>&- || exit 1
    rm -rf "$prefix"
    mv "$prefix.new" "$prefix"
  )
}

# Makes a prefix in $1 from nothing, with the settings, and writes its stamp ($2).
make_prefix() {
  local prefix="$1" kind="$2" pair
  [ -d "$prefix" ] && { WINEPREFIX="$prefix" "$WINESERVER" -k 2>/dev/null || true; rm -rf "$prefix"; }
  echo "setup: creating the Wine prefix in ${prefix%.new}"
  mkdir -p "$prefix"
  (
    export WINEPREFIX="$prefix"
    bounded 600 "setup: wineboot -i in $prefix" env WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 ||
      { echo "setup: wineboot -i did not complete in $prefix" >&2; exit 1; }
    # The Japanese fonts the program asks for, onto fonts that draw every ASCII character
    # inside the cell at height 12 (the fixed-pitch IPA Gothic draws no underscore there).
    # Ume P Gothic's cell is 12 pixels, as the layout is designed; VL Gothic's is 15, which
    # the tree's rows take, and Ume Gothic draws W as a block at that size.
    for pair in "ＭＳ Ｐゴシック=Ume P Gothic" "ＭＳ ゴシック=VL Gothic" "MS PGothic=Ume P Gothic" "MS Gothic=VL Gothic"; do
      set_reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' "${pair%%=*}" REG_SZ "${pair#*=}" || exit 1
    done
    # Menus and tooltips use Tahoma, which has no Japanese glyphs; under a non-Japanese code
    # page they would show a box per character without this link.
    set_reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' Tahoma REG_MULTI_SZ \
      'ume-pgo4.ttf,Ume P Gothic' || exit 1
    # Wine draws the Windows frames itself; the window manager only places the windows.
    set_reg 'HKCU\Software\Wine\X11 Driver' Decorated REG_SZ N || exit 1
    # The registry is on disk once the server has ended.
    bounded 120 "setup: the wineserver of $prefix" "$WINESERVER" -w || exit 1
  ) || return 1
  # The caption buttons are Marlett glyphs; this Wine loads fonts from the prefix's Fonts folder
  # and fontconfig's, not from where fonts-wine puts them.
  cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/" || return 1
  printf '%s\nmade %s\n' "$kind" "$(date +%s.%N)" >"$prefix/.corvane-prefix"
}

# set_reg KEY NAME TYPE DATA: one value in WINEPREFIX's registry.
set_reg() {
  bounded 120 "setup: wine reg add '$1' /v '$2'" wine reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1 ||
    { echo "setup: could not set $1\\$2 in $WINEPREFIX" >&2; return 1; }
}

# Lanes for tests that run side by side: under Wine the pointer, the focus and the foreground
# window belong to one wineserver, so each lane has a desktop and a prefix of its own, a copy
# of the prepared one ($1), and a second copy with the system set to 144 DPI, for the entries
# whose environment names that setting (CORVANE_DPI=144). With a third argument, each lane has
# also a desktop on two monitors (start_monitors_desktop) and two more copies for it, as prepared
# and at 144 DPI, for the entries whose environment names it (CORVANE_MONITORS=2).
# Writes LANES_DIR/<n>.env, which scripts/wine-run reads for the lane that ctest gives a test.
start_lanes() {
  local prepared="$1" count="$2" monitors="${3:-}" n lane stamp
  LANES_DIR="$ROOT/build/lanes"
  mkdir -p "$LANES_DIR"
  stamp="$(cat "$prepared/.corvane-prefix")"
  for n in $(seq "$count"); do
    lane="$LANES_DIR/$n"
    copy_prefix "$prepared" "$lane/prefix" "$stamp" "lane $n" || return 1
    copy_prefix "$prepared" "$lane/prefix-dpi144" "$stamp dpi 144" "lane $n at 144 DPI" set_dpi 144 || return 1
    start_desktop "lane $n"
    END_PREFIXES="$END_PREFIXES $lane/prefix $lane/prefix-dpi144"
    MONITORS_DISPLAY=""
    if [ -n "$monitors" ]; then
      copy_prefix "$prepared" "$lane/prefix-monitors" "$stamp" "lane $n on two monitors" || return 1
      copy_prefix "$prepared" "$lane/prefix-monitors-dpi144" "$stamp dpi 144" "lane $n on two monitors at 144 DPI" \
        set_dpi 144 || return 1
      start_monitors_desktop "$lane/xorg" "lane $n on two monitors" || return 1
      END_PREFIXES="$END_PREFIXES $lane/prefix-monitors $lane/prefix-monitors-dpi144"
    fi
    printf 'export DISPLAY=%s WINEPREFIX=%s LANE_PREFIX_DPI144=%s\n' "$DESKTOP_DISPLAY" "$lane/prefix" \
      "$lane/prefix-dpi144" >"$LANES_DIR/$n.env"
    [ -z "$MONITORS_DISPLAY" ] ||
      printf 'export LANE_MONITORS_DISPLAY=%s LANE_PREFIX_MONITORS=%s LANE_PREFIX_MONITORS_DPI144=%s\n' "$MONITORS_DISPLAY" \
        "$lane/prefix-monitors" "$lane/prefix-monitors-dpi144" >>"$LANES_DIR/$n.env"
  done
}

# copy_prefix FROM TO STAMP WHAT [COMMAND...]: makes TO a copy of the prepared prefix FROM, unless
# TO's stamp, a file of its own, holds STAMP (the stamp of the prefix it was copied from, and
# what COMMAND makes of it), so it is copied again whenever that prefix was made again (another
# Wine, other settings) or the copy was stopped halfway. The copy is made in TO.new, COMMAND run
# with WINEPREFIX set to it, and moved into place when complete. Files that Wine only reads
# (programs, libraries, fonts) are hard links; the rest, which Wine writes in place, are copies
# of their own.
copy_prefix() {
  local from="$1" to="$2" stamp="$3" what="$4"
  shift 4
  [ "$(cat "$to/.corvane-lane" 2>/dev/null)" = "$stamp" ] && return 0
  echo "setup: copying the Wine prefix for $what"
  mkdir -p "$(dirname "$to")"
  [ -d "$to.new" ] && { WINEPREFIX="$to.new" "$WINESERVER" -k 2>/dev/null || true; }
  rm -rf "$to.new"
  cp -al "$from" "$to.new"
  rm "$to.new/.corvane-prefix"
  (cd "$from" && find . -type f ! -name .corvane-prefix \
    ! -iregex '.*\.\(dll\|exe\|drv\|sys\|ocx\|acm\|cpl\|ax\|tlb\|ttf\|ttc\|fon\|nls\)' -print0 |
    xargs -0 -r cp -p --remove-destination --parents -t "$to.new")
  if [ $# -gt 0 ]; then (export WINEPREFIX="$to.new" && "$@") || return 1; fi
  printf '%s\n' "$stamp" >"$to.new/.corvane-lane"
  [ -d "$to" ] && { WINEPREFIX="$to" "$WINESERVER" -k 2>/dev/null || true; }
  rm -rf "$to"
  mv "$to.new" "$to"
}

# set_dpi DPI: the system's DPI in WINEPREFIX, where the display settings keep it; Wine reads it
# when its server starts, and the registry is on disk once the server has ended.
set_dpi() {
  set_reg 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "$1" || return 1
  set_reg 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' LogPixels REG_DWORD "$1" ||
    return 1
  bounded 120 "setup: the wineserver of $WINEPREFIX" "$WINESERVER" -w
}

# A ctest resource spec that offers lanes first..last as the resource "desktop".
lanes_spec() {
  local first="$1" last="$2" n entries=""
  for n in $(seq "$first" "$last"); do entries="$entries${entries:+,}{\"id\":\"$n\",\"slots\":1}"; done
  printf '{"version":{"major":1,"minor":0},"local":[{"desktop":[%s]}]}\n' "$entries"
}
