# Sourced by the checks: project_files [PATTERN...] prints the project's files, relative to its
# root, that match any of the patterns (all when none is given; `*` matches across folders, as
# in git's pathspecs). In a git checkout these are the tracked files; without git (a source
# archive, or a bare machine before the set-up) every file outside build/ and .git/.
project_files() {
  if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$ROOT" ls-files -- "$@"
    return
  fi
  local f p
  (cd "$ROOT" && find . \( -path ./build -o -path ./.git \) -prune -o -type f -print | sed 's|^\./||' | sort) | while IFS= read -r f; do
    [ $# -eq 0 ] && { printf '%s\n' "$f"; continue; }
    for p in "$@"; do
      # shellcheck disable=SC2053 # the pattern is meant to match as a glob
      if [[ $f == $p ]]; then printf '%s\n' "$f"; break; fi
    done
  done
}
