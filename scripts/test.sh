#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine.
set -euo pipefail
source "$(dirname "$0")/build.sh"
ctest --preset "$PRESET" "$@"
