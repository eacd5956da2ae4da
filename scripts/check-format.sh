#!/usr/bin/env bash
# Fails when a tracked C++ source is not formatted as .clang-format says, and names each such
# file; `clang-format -i <file>` formats it. Names of files given on the command line limit it.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
source scripts/files.sh
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(project_files '*.cpp' '*.h'); fi
[ ${#files[@]} -gt 0 ] || { echo "check-format: no sources found" >&2; exit 1; }
unformatted=()
for f in "${files[@]}"; do
  clang-format --style=file "$f" | cmp -s - "$f" || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: not formatted as .clang-format says (clang-format -i formats them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
