#!/usr/bin/env bash
# Fails when two tracked paths (files or the folders that hold them) differ only in letter
# case: NTFS and macOS's default file system keep one of them, so such a checkout lacks a file.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
source scripts/files.sh
clashes=$(project_files | awk '{
    n = split($0, part, "/"); path = ""
    for (i = 1; i <= n; i++) {
      path = (i == 1 ? part[1] : path "/" part[i])
      if (!(path in seen)) { seen[path] = 1; print tolower(path) "\t" path }
    }
  }' | sort | awk -F'\t' '$1 == last { print prev; print $2 } { last = $1; prev = $2 }' | sort -u)
if [ -n "$clashes" ]; then
  echo "check-case: tracked paths that differ only in case:" >&2
  echo "$clashes" | sed 's/^/  /' >&2
  exit 1
fi
