# Sourced by the other scripts: the Wine prefix, the Japanese locale and a desktop for Corvane.
# BUILD_DIR must be set by the caller. The prefix is the project's own, BUILD_DIR/wineprefix,
# or CORVANE_WINEPREFIX when that is set; a WINEPREFIX of the caller's is never used, so a
# prefix of the user's is neither read nor written.
source "$(dirname "${BASH_SOURCE[0]}")/wine-layout.sh"
if [ -z "${BUILD_DIR:-}" ]; then
  echo "env.sh: BUILD_DIR is not set (the build folder, e.g. build/win32, whose Wine prefix to use)" >&2
  return 1 2>/dev/null || exit 1
fi
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export WINEPREFIX="${CORVANE_WINEPREFIX:-$BUILD_DIR/wineprefix}"
# For scripts/wine-run, which runs a test outside the lanes only in this prefix.
export CORVANE_ENV_PREFIX="$WINEPREFIX"
# 64-bit, so that the prefix runs both kinds of program; quiet unless CORVANE_WINEDEBUG asks.
export WINEARCH=win64
export WINEDEBUG="${CORVANE_WINEDEBUG:--all}"
unset WINEDLLOVERRIDES
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

# A private desktop when there is no display. It ends with the calling script, and so do the
# Wine programs it started and any lanes.
END_PREFIXES="$WINEPREFIX"
trap end_desktops EXIT
if [ -z "${DISPLAY:-}" ]; then
  start_desktop
  export DISPLAY="$DESKTOP_DISPLAY"
fi

prepare_prefix "$WINEPREFIX"
