#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR) as a developer does, with the preset
# developer of CMakePresets.json (tests and benchmarks on, warnings as errors) or the
# preset $ZB_PRESET; extra CMake arguments come after it and may turn its settings off.
# $BUILD_TARGETS limits the build to those targets (default: everything).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=${BUILD_DIR:-build}
cmake --preset "${ZB_PRESET:-developer}" -B "$dir" "$@" >/dev/null
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
