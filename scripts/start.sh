#!/usr/bin/env bash
# Installs what is missing, builds, and starts Strovane on the sample data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" -DSTROVANE_TESTS=OFF -DSTROVANE_BENCHMARKS=OFF
build=${STROVANE_BUILD_DIR:-$root/build}

# The program folder is writable: the program keeps its work files and
# per-user settings there. The start-up configuration lies in the folder the
# program starts in.
run="$root/run"
mkdir -p "$run/Jobs"
"$root/scripts/make-config.sh" "$run"
cd "$run"
exec "$build/strovane" "$@"
