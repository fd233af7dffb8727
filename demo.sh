#!/usr/bin/env bash
# Builds the installer and starts it on the demo machine (./zeb-pc) in this terminal.
# Options are passed on: ./demo.sh --help, ./demo.sh --fresh
set -euo pipefail
cd "$(dirname "$0")"
BUILD_TARGETS="zbupdate_exe zbdos_exe logo_exe" bash scripts/build.sh >/dev/null
exec build/bin/zbupdate "$@"
