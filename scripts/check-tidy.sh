#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over the project's sources, with clang aimed at
# i686-w64-mingw32: mingw's Windows headers and the C++ library of the posix-thread compiler,
# and the compile definitions of CMakeLists.txt. Files run in parallel (JOBS, by default one
# per processor); any finding fails it. Names of files given on the command line limit it.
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
        -Isrc -Itests -isystem /usr/src/googletest/googletest/include)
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
# One clang-tidy per file; findings and clang's errors go to its standard output.
printf '%s\n' "${files[@]}" | xargs -P "${JOBS:-$(nproc)}" -I{} \
  sh -c 'clang-tidy --quiet "$1" -- $CLANG_TIDY_FLAGS 2>/dev/null' sh {} >"$out" || status=$?
cat "$out"
echo "check-tidy: ${#files[@]} files in $(( (${EPOCHREALTIME/./} - ${start/./}) / 1000 )) ms"
if [ "${status:-0}" -ne 0 ]; then
  echo "check-tidy: clang-tidy reported the findings above" >&2
  exit 1
fi
