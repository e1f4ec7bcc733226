#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
# With --sanitize the suite is built and run with the address and undefined-behaviour
# sanitizers, in build-sanitize/. The suite runs on a private X display (Xvfb with openbox,
# see scripts/with-display.sh), which the real-display tests (label display) use; the
# others run offscreen. Screenshots of those tests land in the build folder's
# display-screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
if [[ "${1:-}" == "--sanitize" ]]; then
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    BUILD_TYPE=Debug bash scripts/build.sh build-sanitize -DTABULON_SANITIZE=ON -DTABULON_BUILD_TESTS=ON
    bash scripts/with-display.sh \
        ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$(nproc)"
else
    bash scripts/build.sh build -DTABULON_BUILD_TESTS=ON
    bash scripts/with-display.sh \
        ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"
fi
