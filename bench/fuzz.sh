#!/usr/bin/env bash
# Builds the libFuzzer targets asked for with clang (address and undefined-behaviour
# sanitizers) and runs each for the given number of minutes, starting from its corpus in
# tests/fuzz/corpus. Each input may take at most FUZZ_RSS_MB megabytes (default 2048) and
# FUZZ_TIMEOUT seconds (default 10); more is reported as a finding like a crash. New inputs
# go to a scratch folder; a crash, timeout or out-of-memory input is left in
# build-fuzz/crashes/ to be fixed and added to the corpus. Prints executions, speed,
# coverage and findings per target.
# Usage: bash bench/fuzz.sh [MINUTES] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-1}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(workfile csv escape integer_color pages edits tabtext html standard_csv)
rss_mb="${FUZZ_RSS_MB:-2048}"
timeout_s="${FUZZ_TIMEOUT:-10}"

# FUZZ_NO_BUILD=1 runs the programs already built (for several runs side by side).
if [[ -z "${FUZZ_NO_BUILD:-}" ]]; then
    bash scripts/setup.sh --fuzz
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTABULON_FUZZ=ON -DTABULON_BUILD_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"
fi
mkdir -p build-fuzz/crashes
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
    work="build-fuzz/corpus-$target"
    mkdir -p "$work"
    log="build-fuzz/fuzz-$target.log"
    status=0
    build-fuzz/bin/fuzz_"$target" "$work" "tests/fuzz/corpus/$target" \
        -max_total_time=$((minutes * 60)) -rss_limit_mb="$rss_mb" -timeout="$timeout_s" \
        -artifact_prefix="build-fuzz/crashes/$target-" -print_final_stats=1 > "$log" 2>&1 || status=$?
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
    crashes=$(ls build-fuzz/crashes | grep -c "^$target-" || true)
    echo "$target: ${minutes} min, $execs executions ($speed/s), coverage $cov edges," \
        "$crashes crash/timeout/oom files, exit $status"
done
