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

# One attempt of start_desktop; on failure ends the window manager, leaves the X server in
# DESKTOP_FAILED and sets DESKTOP_ERROR.
try_desktop() {
  local display_file log xvfb wm i
  display_file=$(mktemp)
  log=$(mktemp)
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$display_file" >"$log" 2>&1 &
  xvfb=$!
  for i in $(seq 300); do
    [ -s "$display_file" ] && break
    kill -0 $xvfb 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$display_file" ]; then
    kill $xvfb 2>/dev/null || true
    DESKTOP_ERROR="Xvfb did not start: $(tail -n 5 "$log" | tr '\n' ' ')"
    rm -f "$display_file" "$log"
    return 1
  fi
  DESKTOP_DISPLAY=":$(head -n 1 "$display_file")"
  rm -f "$display_file"
  DISPLAY="$DESKTOP_DISPLAY" openbox --sm-disable >"$log" 2>&1 &
  wm=$!
  # A window manager announces itself on the root window (EWMH _NET_SUPPORTING_WM_CHECK).
  for i in $(seq 300); do
    if DISPLAY="$DESKTOP_DISPLAY" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      DESKTOP_PIDS="$DESKTOP_PIDS $xvfb $wm"
      rm -f "$log"
      return 0
    fi
    kill -0 $wm 2>/dev/null || break
    sleep 0.1
  done
  DESKTOP_ERROR="the window manager did not start on $DESKTOP_DISPLAY"
  if kill -0 $wm 2>/dev/null; then DESKTOP_ERROR="$DESKTOP_ERROR within 30 s"; else DESKTOP_ERROR="$DESKTOP_ERROR (it exited)"; fi
  [ -s "$log" ] && DESKTOP_ERROR="$DESKTOP_ERROR; openbox said: $(tail -n 5 "$log" | tr '\n' ' ')"
  kill $wm 2>/dev/null || true
  DESKTOP_FAILED="$DESKTOP_FAILED $xvfb"
  rm -f "$log"
  return 1
}

# Ends the wineserver of the prefix and of each lane, with what runs in them, and every desktop
# started here. A server that is already gone is no error: this runs as an exit trap, where a
# failing command would replace the script's status.
end_desktops() {
  local f
  for f in "${LANES_DIR:-}"/*.env; do [ -f "$f" ] && { (source "$f"; "$WINESERVER" -k) 2>/dev/null || true; }; done
  "$WINESERVER" -k 2>/dev/null || true
  kill $DESKTOP_PIDS 2>/dev/null || true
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

# The marker of a prefix whose settings below are made; a new version of them, a new name.
PREFIX_SETTINGS=.corvane-settings-4

# Creates the prefix when it is missing and makes its settings once.
prepare_prefix() {
  local prefix="$1" pair
  if [ ! -f "$prefix/system.reg" ]; then
    echo "setup: creating the Wine prefix in $prefix"
    mkdir -p "$prefix"
    WINEPREFIX="$prefix" WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
  fi
  [ -f "$prefix/$PREFIX_SETTINGS" ] && return 0
  (
    export WINEPREFIX="$prefix"
    # The Japanese fonts the program asks for, onto fonts that draw every ASCII character
    # inside the cell at height 12 (the fixed-pitch IPA Gothic draws no underscore there).
    # Ume P Gothic's cell is 12 pixels, as the layout is designed; VL Gothic's is 15, which
    # the tree's rows take, and Ume Gothic draws W as a block at that size.
    for pair in "ＭＳ Ｐゴシック=Ume P Gothic" "ＭＳ ゴシック=VL Gothic" "MS PGothic=Ume P Gothic" "MS Gothic=VL Gothic"; do
      wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
        /v "${pair%%=*}" /t REG_SZ /d "${pair#*=}" /f >/dev/null 2>&1
    done
    # Menus and tooltips use Tahoma, which has no Japanese glyphs; under a non-Japanese code
    # page they would show a box per character without this link.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v Tahoma /t REG_MULTI_SZ /d 'ume-pgo4.ttf,Ume P Gothic' /f >/dev/null 2>&1
    # Wine draws the Windows frames itself; the window manager only places the windows.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
    "$WINESERVER" -w
  )
  # The caption buttons are Marlett glyphs; this Wine loads fonts from the prefix's Fonts folder
  # and fontconfig's, not from where fonts-wine puts them.
  cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
  touch "$prefix/$PREFIX_SETTINGS"
}

# Lanes for tests that run side by side: under Wine the pointer, the focus and the foreground
# window belong to one wineserver, so each lane has a desktop and a prefix of its own. The
# prefixes are hard-linked copies of a prepared one, with the registry files copied (wineserver
# saves them by writing a new file and renaming it over the old one, so links stay intact).
# Writes LANES_DIR/<n>.env, which scripts/wine-run reads for the lane that ctest gives a test.
start_lanes() {
  local prepared="$1" count="$2" n lane
  LANES_DIR="$ROOT/build/lanes"
  mkdir -p "$LANES_DIR"
  for n in $(seq "$count"); do
    lane="$LANES_DIR/$n"
    if [ ! -f "$lane/prefix/$PREFIX_SETTINGS" ] || [ "$prepared/system.reg" -nt "$lane/prefix/$PREFIX_SETTINGS" ]; then
      rm -rf "$lane/prefix"
      mkdir -p "$lane"
      cp -al "$prepared" "$lane/prefix"
      for reg in "$prepared"/*.reg; do cp --remove-destination "$reg" "$lane/prefix/"; done
      touch "$lane/prefix/$PREFIX_SETTINGS"
    fi
    start_desktop "lane $n"
    printf 'export DISPLAY=%s WINEPREFIX=%s\n' "$DESKTOP_DISPLAY" "$lane/prefix" >"$LANES_DIR/$n.env"
  done
}

# A ctest resource spec that offers lanes first..last as the resource "desktop".
lanes_spec() {
  local first="$1" last="$2" n entries=""
  for n in $(seq "$first" "$last"); do entries="$entries${entries:+,}{\"id\":\"$n\",\"slots\":1}"; done
  printf '{"version":{"major":1,"minor":0},"local":[{"desktop":[%s]}]}\n' "$entries"
}
