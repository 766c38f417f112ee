#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
# The options are given explicitly, so the tests are configured and built
# whatever an earlier command left in the build folder's cache.
"$root/scripts/build.sh" -DSTROVANE_TESTS=ON -DSTROVANE_BENCHMARKS=ON
build=${STROVANE_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)
cd "$build"
# The tests of each executable run in a random order; GoogleTest prints the
# seed (set GTEST_RANDOM_SEED to repeat an order). A run that finds no test
# fails.
export GTEST_SHUFFLE=1
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j "$jobs"
