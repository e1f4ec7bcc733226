#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and
# runs each for the given number of minutes, starting from its corpus in tests/fuzz/corpus.
# New inputs go to a scratch folder; a crash is left in build-fuzz/crashes/ to be fixed and
# added to the corpus. Prints executions, coverage and crashes per target.
# Usage: bash bench/fuzz.sh [MINUTES] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-1}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(workfile csv escape integer_color pages edits tabtext)

# FUZZ_NO_BUILD=1 runs the programs already built (for several runs side by side).
if [[ -z "${FUZZ_NO_BUILD:-}" ]]; then
    bash scripts/setup.sh --fuzz
    CC=clang CXX=clang++ BUILD_TYPE=RelWithDebInfo bash scripts/build.sh build-fuzz \
        -DTABULON_FUZZ=ON -DTABULON_BUILD_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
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
        -max_total_time=$((minutes * 60)) -rss_limit_mb=4096 -timeout=30 \
        -artifact_prefix="build-fuzz/crashes/$target-" -print_final_stats=1 > "$log" 2>&1 || status=$?
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
    crashes=$(ls build-fuzz/crashes | grep -c "^$target-" || true)
    echo "$target: ${minutes} min, $execs executions, coverage $cov edges, $crashes crash files, exit $status"
done
