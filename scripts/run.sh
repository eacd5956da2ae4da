#!/usr/bin/env bash
# Installs what is missing, builds, and starts Corvane.exe under Wine in the Japanese locale.
set -euo pipefail
source "$(dirname "$0")/build.sh"
# Wine passes no Ctrl-C to a program without a console: on one, the exit trap of env.sh ends
# Corvane with the prefix's server.
trap 'exit 130' INT TERM
wine "$BUILD_DIR/Corvane.exe" &
wait $!
