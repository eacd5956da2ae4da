#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over the project's sources, with clang aimed at
# i686-w64-mingw32: mingw's Windows headers and the C++ library of the posix-thread compiler,
# and the compile definitions of CMakeLists.txt. Files run in parallel (JOBS, by default one
# per processor); any finding fails it. Names of files given on the command line limit it.
# A file that passed is not checked again while nothing its result depends on has changed:
# its text, the project headers it includes (directly or through others), the flags, the
# checks and the versions of clang-tidy, the compiler and the Windows and GoogleTest headers.
# Those passes are kept in build/check-cache/tidy; deleting that folder checks every file.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
source scripts/files.sh
gxx=i686-w64-mingw32-g++-posix
# clang's own builtin headers stay; only the C++ library's folders come from the compiler.
mapfile -t cxx_dirs < <("$gxx" -E -x c++ -v - </dev/null 2>&1 |
  sed -n '/search starts here:/,/End of search list/p' | grep '/c++' | xargs -n1 realpath)
flags=(--target=i686-w64-mingw32 -std=c++20 -nostdinc++)
for d in "${cxx_dirs[@]}"; do flags+=(-isystem "$d"); done
flags+=(-DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0601
        -I"$ROOT/src" -I"$ROOT/tests" -isystem /usr/src/googletest/googletest/include)
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(project_files 'src/*.cpp' 'bench/*.cpp' 'tests/*.cpp'); fi
[ ${#files[@]} -gt 0 ] || { echo "check-tidy: no sources found" >&2; exit 1; }
start=$EPOCHREALTIME
out=$(mktemp)
generated=$(mktemp -d)
trap 'rm -rf "$out" "$generated"' EXIT
# The header that the build generates for tests/exe, made here since this runs before the build.
cmake -DOUT_DIR="$generated" -P cmake/FirstWindowsHeader.cmake
flags+=(-I"$generated")
export CLANG_TIDY_FLAGS="${flags[*]}"

# What every file's result depends on beyond the project's own files.
common=$({
  clang-tidy --version
  "$gxx" --version | head -n 1
  dpkg-query -W -f='${Package} ${Version}\n' mingw-w64-common googletest 2>/dev/null || true
  cat .clang-tidy "$generated"/*
  printf '%s\n' "${flags[@]}" | grep -vxF -- "-I$generated"
} | sha256sum | cut -d' ' -f1)
cache="$ROOT/build/check-cache/tidy"
mkdir -p "$cache"
# Each file's key: the common part, then the hash of the file and of every project header it
# reaches through quoted includes (looked up as clang does: beside the including file, then
# in src/ and tests/), one per line.
mapfile -t headers < <(project_files '*.h')
keys=$(sha256sum -- "${files[@]}" "${headers[@]}" | awk -v common="$common" -v nfiles=${#files[@]} '
  function dir(p) { return p ~ /\// ? substr(p, 1, match(p, /\/[^\/]*$/)) : "" }
  function resolve(from, name,   c) {
    c = dir(from) name; if (c in hash) return c
    c = "src/" name; if (c in hash) return c
    c = "tests/" name; if (c in hash) return c
    return ""
  }
  function includes(p,   line, name, r) {
    if (p in scanned) return
    scanned[p] = 1; deps[p] = ""
    while ((getline line < p) > 0)
      if (match(line, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/)) {
        name = substr(line, RSTART, RLENGTH); sub(/^[^"]*"/, "", name); sub(/"$/, "", name)
        if ((r = resolve(p, name)) != "") deps[p] = deps[p] " " r
      }
    close(p)
  }
  function reach(p,   n, i, d) {
    if (p in seen) return
    seen[p] = 1; includes(p)
    n = split(deps[p], d, " ")
    for (i = 1; i <= n; i++) reach(d[i])
  }
  { h = $1; sub(/^[0-9a-f]+ [ *]/, ""); hash[$0] = h; if (NR <= nfiles) order[NR] = $0 }
  END {
    for (i = 1; i <= nfiles; i++) {
      split("", seen); reach(order[i])
      key = common; m = 0; split("", list)
      for (p in seen) list[++m] = p
      # A fixed order (insertion sort; a few dozen at most) so that the key is the same each run.
      for (a = 2; a <= m; a++) { v = list[a]; for (b = a - 1; b >= 1 && list[b] > v; b--) list[b + 1] = list[b]; list[b + 1] = v }
      for (a = 1; a <= m; a++) key = key "|" hash[list[a]] " " list[a]
      print order[i] "\t" key
    }
  }')
stale=()
while IFS=$'\t' read -r file key; do
  entry="$cache/${file//\//%}"
  if [ -f "$entry" ] && [ "$(<"$entry")" = "$key" ]; then continue; fi
  rm -f "$entry"
  printf '%s\n' "$key" >"$entry.pending"
  stale+=("$file")
done <<<"$keys"

# One clang-tidy per file; findings and clang's errors go to its standard output. A file that
# passes has its key moved into place. Paths are absolute, the main file's and the include
# folders', since HeaderFilterRegex is matched against the path a header was found by.
if [ ${#stale[@]} -gt 0 ]; then
  export CACHE_DIR="$cache"
  printf '%s\n' "${stale[@]}" | xargs -P "${JOBS:-$(nproc)}" -I{} sh -c '
    entry="$CACHE_DIR/$(printf %s "$1" | tr / %)"
    clang-tidy --quiet "$PWD/$1" -- $CLANG_TIDY_FLAGS 2>/dev/null && mv "$entry.pending" "$entry"' sh {} >"$out" || status=$?
fi
cat "$out"
echo "check-tidy: ${#stale[@]} of ${#files[@]} files checked ($(( ${#files[@]} - ${#stale[@]} )) unchanged since they passed)" \
  "in $(( (${EPOCHREALTIME/./} - ${start/./}) / 1000 )) ms"
if [ "${status:-0}" -ne 0 ]; then
  echo "check-tidy: clang-tidy reported the findings above" >&2
  exit 1
fi
