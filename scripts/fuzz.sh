#!/usr/bin/env bash
# Builds the tree with its fuzz targets (the preset fuzz: clang, libFuzzer and the
# sanitizers) into build-fuzz (or $FUZZ_BUILD_DIR) and runs every target for SECONDS
# (default 60), all at once. Each target's corpus grows in build-fuzz/corpus/NAME, seeded from the project's own files;
# a finding lands in build-fuzz/findings/NAME and makes the script fail. The targets' own
# output is dropped (the programs' messages about leftover keys); the fuzzer's and the
# sanitizers' reports stay, in build-fuzz/logs/NAME.log.
# $FUZZ_TARGETS limits the run to those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${FUZZ_BUILD_DIR:-build-fuzz}
targets=(${FUZZ_TARGETS:-machine_description key_script terminal_keys message_file panel_library help_file
         command_line package start_file profile})

bash scripts/deps.sh clang libclang-rt-14-dev
cmake --preset fuzz -B "$dir" >/dev/null
cmake --build "$dir" -j"$(nproc)" >/dev/null
bash scripts/fuzz_seeds.sh "$dir"

status=0
pids=()
for t in "${targets[@]}"; do
    mkdir -p "$dir/findings/$t" "$dir/logs"
    ( cd "$dir/findings/$t" &&
      exec "../../fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 -close_fd_mask=3 \
          -print_final_stats=1 "../../corpus/$t" ) >"$dir/logs/$t.log" 2>&1 &
    pids+=($!)
done
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then result=ok; else result=FINDING; status=1; fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
    cov=$(grep -o 'cov: [0-9]*' "$dir/logs/$t.log" | tail -1 | grep -o '[0-9]*' || echo "?")
    printf '%-20s %-8s %12s runs  cov %s\n' "$t" "$result" "$runs" "$cov"
    [ "$result" = ok ] || tail -40 "$dir/logs/$t.log"
done
exit "$status"
