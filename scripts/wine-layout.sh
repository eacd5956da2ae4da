# Sourced: finds the wineserver of the installed Wine and exports WINESERVER, its absolute path;
# the scripts call "$WINESERVER", never a bare wineserver. Debian puts it in different places:
# /usr/bin/wineserver comes only with wine32 (Debian 12 and 13, an alternative onto
# /usr/lib/wine/wineserver32 or wineserver64); with wine64 alone, as in a WoW64 layout, the
# server is /usr/lib/x86_64-linux-gnu/wine/wineserver and nothing is on the PATH.
# Looked for in this order: WINESERVER as given, beside the `wine` launcher (as found on the
# PATH, then with its links resolved), Debian's library folders, the PATH.
wine_layout_find_server() {
  local launcher candidate
  if [ -n "${WINESERVER:-}" ]; then
    [ -x "$WINESERVER" ] && { realpath "$WINESERVER"; return 0; }
    echo "wine-layout: WINESERVER=$WINESERVER is not an executable file" >&2
    return 1
  fi
  launcher=$(command -v wine 2>/dev/null) || launcher=""
  for candidate in ${launcher:+"$(dirname "$launcher")/wineserver" "$(dirname "$(realpath "$launcher")")/wineserver"} \
    /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver32 /usr/lib/x86_64-linux-gnu/wine/wineserver \
    "$(command -v wineserver 2>/dev/null)"; do
    [ -n "$candidate" ] && [ -f "$candidate" ] && [ -x "$candidate" ] && { realpath "$candidate"; return 0; }
  done
  return 1
}

if WINESERVER=$(wine_layout_find_server); then
  export WINESERVER
else
  # Left unset, so that a later set-up (which installs Wine) looks again.
  unset WINESERVER
  echo "wine-layout: no wineserver found (is Wine installed? scripts/setup.sh installs it)" >&2
fi
