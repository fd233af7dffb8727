#!/usr/bin/env bash
# CI's short fuzzing run: every fuzz target for about 30 seconds ($FUZZ_CI_SECONDS), all
# at once, from the seed corpora; fails on any finding, which scripts/fuzz.sh prints.
set -euo pipefail
cd "$(dirname "$0")/.."
exec bash scripts/fuzz.sh "${FUZZ_CI_SECONDS:-30}"
