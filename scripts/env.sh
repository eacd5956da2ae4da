# Sourced by the other scripts: the Wine prefix, the Japanese locale and a desktop for Corvane.
# BUILD_DIR must be set by the caller.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH="${WINEARCH:-win64}"
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

# A private desktop when there is no display; it ends with the calling script.
if [ -z "${DISPLAY:-}" ]; then
  start_desktop
  export DISPLAY="$DESKTOP_DISPLAY"
  CORVANE_DESKTOP_PIDS="$DESKTOP_PIDS"
  trap 'wineserver -k 2>/dev/null || true; kill $CORVANE_DESKTOP_PIDS 2>/dev/null || true' EXIT
fi

prepare_prefix "$WINEPREFIX"
