#!/usr/bin/env bash
# Installs what is missing, builds the program, and starts Strovane on the
# sample data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
# Only the program and what it links are built. The build folder's options
# are left as they are, so this command never changes what the test command
# configures, builds or runs.
"$root/scripts/build.sh" --target strovane
build=${STROVANE_BUILD_DIR:-$root/build}

# The program folder is writable: the program keeps its work files and
# per-user settings there. The start-up configuration lies in the folder the
# program starts in.
run="$root/run"
mkdir -p "$run/Jobs"
"$root/scripts/make-config.sh" "$run"
cd "$run"
exec "$build/strovane" "$@"
