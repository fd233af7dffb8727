#!/usr/bin/env bash
# Builds the installer and starts it on the demo machine (./zeb-pc) in this terminal.
# It says what it installs and shows the build's progress on one line; a run with nothing
# to build is silent. Options are passed on: ./demo.sh --help, ./demo.sh --fresh
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh

dir=${BUILD_DIR:-build}  # as scripts/build.sh has it
targets="zbupdate_exe zbdos_exe logo_exe"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# The build's lines go to the log, its progress ("[ 45%] Building ...") to one line that
# appears with the first thing built (at once for the first build); the build's status
# comes last, as "exit N".
progress() {
  local title=$1 shown="" line start=$SECONDS
  [ ! -f "$dir/CMakeCache.txt" ] && shown=1 && printf '%s' "$title"
  while IFS= read -r line; do
    if [[ $line =~ ^exit\ ([0-9]+)$ ]]; then
      [ "${BASH_REMATCH[1]}" -ne 0 ] && return 1
      if [ -n "$shown" ]; then
        # In a terminal the line is drawn anew, short enough for 80 columns.
        if [ -t 1 ]; then
          printf '\r\033[KBuilt zbupdate, zbdos and logo in %d s.\n' $((SECONDS - start))
        else
          printf ' done in %d s.\n' $((SECONDS - start))
        fi
      fi
      return 0
    fi
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[\ *([0-9]+)%\]\ (Building|Linking) ]] || continue
    if [ -t 1 ]; then
      printf '\r%s %3s%%' "$title" "${BASH_REMATCH[1]}"
    elif [ -z "$shown" ]; then
      printf '%s' "$title"
    fi
    shown=1
  done
  return 1
}

if [ -f "$dir/CMakeCache.txt" ]; then
  title="Building zbupdate, zbdos and logo (what changed) ..."
else
  title="Building zbupdate, zbdos and logo (the first time, about a minute) ..."
fi
# The progress is redrawn with a carriage return: a line wider than the terminal would
# wrap and repeat, so the title is cut to leave room for the percentage.
if [ -t 1 ]; then
  width=$(tput cols 2>/dev/null || echo 80)
  [ "${#title}" -gt $((width - 6)) ] && title=${title:0:$((width > 10 ? width - 6 : 4))}
fi
if ! { status=0; BUILD_TARGETS=$targets bash scripts/build.sh 2>&1 || status=$?; echo "exit $status"; } |
  progress "$title"; then
  printf '\nThe build failed:\n' >&2
  tail -n 40 "$log" >&2
  exit 1
fi
rm -f "$log"  # exec runs no EXIT trap
exec "$dir/bin/zbupdate" "$@"
