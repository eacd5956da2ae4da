#!/usr/bin/env bash
# Installs what is missing, builds, and starts Corvane.exe under Wine in the Japanese locale.
set -euo pipefail
source "$(dirname "$0")/build.sh"
wine "$BUILD_DIR/Corvane.exe"
