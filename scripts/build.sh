#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR) as a developer does: tests and
# benchmarks on, warnings as errors; extra CMake arguments come after these and may turn
# them off. $BUILD_TARGETS limits the build to those targets (default: everything).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -DBUILD_TESTING=ON -DZB_BENCH=ON -DZB_WERROR=ON "$@" >/dev/null
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
