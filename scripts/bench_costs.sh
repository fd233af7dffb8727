#!/usr/bin/env bash
# The costs at the sizes users reach, in one run: COPY of 1,000 / 10,000 / 100,000 files
# and of a 2 GB file, the batch, FOR and DIR benchmarks, the packages (up to 50,000
# entries and 1 GB), the pastes and the logo, the survey of a drive of 1,000,000 files,
# 200 headless installations 15 at a time and the start-up in a pseudo-terminal. Each prints its ratio to the host's tool,
# its growth for ten times the work and its peak memory. The build folder (default
# build-release) is configured as a release build with the benchmarks on.
# Needs about 8 GB free in the temporary folder and some minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZB_BENCH=ON >/dev/null
cmake --build "$build" -j"${JOBS:-3}" --target bench_scaling bench_commands bench_package bench_paste bench_waiting \
  bench_installations bench_start_up >/dev/null
"$build/bench/bench_scaling" --benchmark_filter='Copy|SurveyMillion'
"$build/bench/bench_commands"
"$build/bench/bench_package"
"$build/bench/bench_paste"
"$build/bench/bench_waiting"
"$build/bench/bench_installations"
"$build/bench/bench_start_up"
