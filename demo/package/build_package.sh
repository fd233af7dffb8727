#!/usr/bin/env bash
# Builds the demo's self-extracting packages from the readable files beside this
# script: a stub followed by a ZIP archive, as the virtual PC's package runner reads it.
#   build_package.sh OUT_DIR MESSAGE_FILE
# OUT_DIR gets ZBZIP.EXE (the whole package), ZBZIP1.EXE and ZBZIP2.EXE (the package
# on two diskettes, each part with its own ZEBSTART.BAT), and the files the demo
# machine puts beside them: ZBUPDATE.EXE, ZBUPDATE.MSG, RECEIVE.EXE.
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
out=$1
msg=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cp "$src"/{ZB.EXE,LOGO.EXE,ZEBSTART.BAT,ZEBP.BAT,ZBINFO.bat,ZBABR.NAM,ZBUPDATE.EXE} "$work"/
cp "$msg" "$work"/ZBUPDATE.MSG
touch -d '1994-03-01 12:00:00' "$work"/*

package() {  # NAME FILES...
  local name=$1; shift
  rm -f "$work/$name.zip"
  (cd "$work" && zip -q -X "$name.zip" "$@")
  cat "$src/stub.bin" "$work/$name.zip" > "$out/$name.EXE.tmp"
  mv "$out/$name.EXE.tmp" "$out/$name.EXE"
}
package ZBZIP ZB.EXE LOGO.EXE ZEBSTART.BAT ZEBP.BAT ZBINFO.bat ZBABR.NAM ZBUPDATE.EXE ZBUPDATE.MSG
package ZBZIP1 ZB.EXE LOGO.EXE ZEBSTART.BAT ZEBP.BAT ZBABR.NAM
package ZBZIP2 ZEBSTART.BAT ZBINFO.bat ZBUPDATE.EXE ZBUPDATE.MSG
cp "$src/ZBUPDATE.EXE" "$src/RECEIVE.EXE" "$out"/
cp "$msg" "$out"/ZBUPDATE.MSG
