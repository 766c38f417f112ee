#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test.
# Usage: test.sh [--asan]
#   --asan  builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
#           into build-asan/ (or $STROVANE_BUILD_DIR) and runs them there; any
#           report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=0
case ${1:-} in
  --asan) sanitize=1 ;;
  "") ;;
  *) echo "usage: test.sh [--asan]" >&2; exit 2 ;;
esac
"$root/scripts/deps.sh"
# The options are given explicitly, so the tests are configured and built
# whatever an earlier command left in the build folder's cache.
if [ "$sanitize" -eq 1 ]; then
  export STROVANE_BUILD_DIR=${STROVANE_BUILD_DIR:-$root/build-asan}
  flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  # The optimised build's flags without NDEBUG: the assertions stay on here,
  # so that no release build can hide one.
  # The sanitizers make every program several times slower (the window
  # tests three times, and more with the other test programs running): each
  # test program's bound against a hang is three times as long.
  "$root/scripts/build.sh" -DSTROVANE_TESTS=ON -DSTROVANE_BENCHMARKS=OFF \
    "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" -DSTROVANE_TEST_TIMEOUT=1800
  # The toolkit keeps some allocations to the end of the process on purpose:
  # leaks are not reported, every other error ends the test program.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
else
  "$root/scripts/build.sh" -DSTROVANE_TESTS=ON -DSTROVANE_BENCHMARKS=ON -DSTROVANE_TEST_TIMEOUT=600
fi
build=${STROVANE_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)
cd "$build"
# The tests of each executable run in a random order; GoogleTest prints the
# seed (set GTEST_RANDOM_SEED to repeat an order). A run that finds no test
# fails.
export GTEST_SHUFFLE=1
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j "$jobs"
