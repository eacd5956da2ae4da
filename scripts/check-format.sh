#!/usr/bin/env bash
# Fails when a tracked C++ source is not formatted as .clang-format says, and names each such
# file; `clang-format -i <file>` formats it. Names of files given on the command line limit it.
# A file found formatted is not read again while it, .clang-format and clang-format's version
# stay the same (build/check-cache/format; deleting that folder checks every file).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
source scripts/files.sh
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(project_files '*.cpp' '*.h'); fi
[ ${#files[@]} -gt 0 ] || { echo "check-format: no sources found" >&2; exit 1; }
common=$({ clang-format --version; cat .clang-format; } | sha256sum | cut -d' ' -f1)
cache="$ROOT/build/check-cache/format"
mkdir -p "$cache"
unformatted=()
while read -r hash file; do
  entry="$cache/${file//\//%}"
  [ -f "$entry" ] && [ "$(<"$entry")" = "$common $hash" ] && continue
  rm -f "$entry"
  if clang-format --style=file "$file" | cmp -s - "$file"; then
    printf '%s\n' "$common $hash" >"$entry"
  else
    unformatted+=("$file")
  fi
done < <(sha256sum -- "${files[@]}")
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: not formatted as .clang-format says (clang-format -i formats them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
