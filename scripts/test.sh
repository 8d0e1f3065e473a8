#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVALE_WERROR=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
# The whole suite runs with a sentinel home and fails if anything in it changed.
bash scripts/home_sentinel.sh "$BUILD" -j "$(nproc)"
