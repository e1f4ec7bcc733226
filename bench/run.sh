#!/usr/bin/env bash
# Builds the benchmarks (optimised) and runs them; each prints its own figures.
# Usage: bash bench/run.sh [grid|workfile|export|preview|csv|utf8|rows|hostile|loop|all]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
BUILD_TYPE=Release bash scripts/build.sh build-bench -DTABULON_BUILD_BENCH=ON -DTABULON_BUILD_TESTS=OFF
which="${1:-all}"
export QT_QPA_PLATFORM=offscreen
[[ "$which" == grid || "$which" == all ]] && build-bench/bin/bench_grid_repaint
[[ "$which" == workfile || "$which" == all ]] && build-bench/bin/bench_workfile
[[ "$which" == export || "$which" == all ]] && build-bench/bin/bench_export
[[ "$which" == preview || "$which" == all ]] && build-bench/bin/bench_preview
[[ "$which" == csv || "$which" == all ]] && build-bench/bin/bench_csv
[[ "$which" == utf8 || "$which" == all ]] && build-bench/bin/bench_utf8
[[ "$which" == rows || "$which" == all ]] && build-bench/bin/bench_rows
[[ "$which" == loop || "$which" == all ]] && build-bench/bin/bench_loop
if [[ "$which" == hostile || "$which" == all ]]; then
    for case in $(build-bench/bin/bench_hostile); do
        /usr/bin/time -f "  peak %M KB, %e s elapsed" build-bench/bin/bench_hostile "$case"
    done
fi
exit 0
