#!/usr/bin/env bash
# Configures and builds into build/ (or $STROVANE_BUILD_DIR).
# Usage: build.sh [--target NAME]... [CMAKE_OPTION]...
# Without --target every target is built; the CMake options given are set in
# the build folder's cache, the others keep the values the cache holds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${STROVANE_BUILD_DIR:-$root/build}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Clones in other folders share the cache: the working folder is not part of
# the hash (it only changes where the debugger looks for sources).
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
jobs=${STROVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
targets=()
options=()
while [ $# -gt 0 ]; do
  case $1 in
    --target) targets+=(--target "${2:?build.sh: --target needs a name}"); shift 2 ;;
    *) options+=("$1"); shift ;;
  esac
done
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
# The notice goes before the first compile or link step, so it is printed
# only when something is out of date; the build's own lines pass unchanged.
cmake --build "$build" -j "$jobs" "${targets[@]}" | awk '
  !told && /^\[[0-9]+\/[0-9]+\] (Building|Linking)/ {
    print "Building Strovane (the first build takes several minutes)..."; told = 1
  }
  { print; fflush() }'
