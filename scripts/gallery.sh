#!/usr/bin/env bash
# Makes the pictures of the screens that the README shows, from headless runs with key
# scripts on fresh demo machines, into docs/screens/ (or the folder $1). The programs
# are taken from build/bin (or $BIN_DIR); build them first.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${BIN_DIR:-$here/build/bin}
out=${1:-$here/docs/screens}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# shot NAME PROGRAM KEYS: the screen when the key script has run out (or the program ended).
shot() {
  local name=$1 program=$2 keys=$3 status=0
  "$bin/$program" --root "$work/$name" --keys "$keys" --png "$out/$name.png" >/dev/null 2>&1 || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 125 ]; then
    echo "gallery: $name: $program ended with exit status $status" >&2
    exit 1
  fi
}

shot information zbupdate ''
shot main-panel zbupdate '{Enter}'
shot create-directory zbupdate '{Enter}{KPEnter}'
shot error-box zbupdate '{Enter}{Tab}Q:\ZEB{KPEnter}'
shot download zbupdate '{Enter}{Down} {Tab}{Tab}C:\DATEN{KPEnter}{Enter}{Enter}'
shot second-diskette zbupdate '{Swap:A}{Enter}{KPEnter}{Enter}'
shot pmdemo-menu-help pmdemo '{F10}{Enter}{F1}'
shot logo logo ''
