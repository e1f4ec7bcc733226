#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Its own build folder, so that the test command's build always keeps its tests.
bash scripts/build.sh build-run -DTABULON_BUILD_TESTS=OFF
exec build-run/bin/tabulon "$@"
