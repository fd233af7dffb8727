#!/usr/bin/env bash
# Builds everything and starts the installer on the demo machine (./zeb-pc) in this
# terminal. Options are passed on: ./demo.sh --help, ./demo.sh --fresh
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh >/dev/null
prog=build/bin/zbupdate
[ -x "$prog" ] || prog=build/bin/logo
exec "$prog" "$@"
