#!/usr/bin/env bash
# Checks that the C++ sources of the tree are formatted as .clang-format says, with
# clang-format 14 (other versions format differently): names each file that is not and
# fails. With --fix, formats the sources in place instead; twice, since clang-format
# settles some tables with trailing comments only in a second pass.
set -euo pipefail
cd "$(dirname "$0")/.."
fix=false
[ "${1:-}" = "--fix" ] && fix=true
format=clang-format-14
if ! command -v "$format" >/dev/null; then
  format=clang-format
  "$format" --version 2>/dev/null | grep -q 'version 14\.' || {
    echo "check_format.sh needs clang-format 14 (apt-get install clang-format-14)" >&2
    exit 2
  }
fi
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "check_format.sh reads the sources from git" >&2; exit 2; }
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if $fix; then
  for pass in 1 2; do
    printf '%s\0' "${sources[@]}" | xargs -0 -P"$(nproc)" -n 16 "$format" -i --style=file
  done
  exit 0
fi
unformatted=$(printf '%s\0' "${sources[@]}" |
  xargs -0 -P"$(nproc)" -I{} sh -c '"$0" --style=file "$1" | cmp -s "$1" - || echo "$1"' "$format" {} | sort)
if [ -n "$unformatted" ]; then
  echo "Not formatted as .clang-format says (scripts/check_format.sh --fix formats them):"
  echo "$unformatted" | sed 's/^/  /'
  exit 1
fi
echo "All ${#sources[@]} sources are formatted."
