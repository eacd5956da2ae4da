# Sourced by the other scripts: the Wine prefix, the Japanese locale and a desktop for Corvane.
# BUILD_DIR must be set by the caller.
source "$(dirname "${BASH_SOURCE[0]}")/wine-layout.sh"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH="${WINEARCH:-win64}"
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

# A private desktop when there is no display. It ends with the calling script, and so do the
# Wine programs it started and any lanes.
trap end_desktops EXIT
if [ -z "${DISPLAY:-}" ]; then
  start_desktop
  export DISPLAY="$DESKTOP_DISPLAY"
fi

prepare_prefix "$WINEPREFIX"
