#!/usr/bin/env bash
# Writes the five-line start-up configuration "Strovane.cfg" into the folder
# given, pointing at this checkout's sample data: program folder, data
# folder, jobs root, machine number and default job folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
run=${1:?usage: make-config.sh RUN_FOLDER}
mkdir -p "$run/Jobs"
cfg="$run/Strovane.cfg"
if [ ! -f "$cfg" ]; then
  printf '%s\r\n' "$run/" "$root/sample/Data/" "$run/Jobs/" "1" "$run/Jobs/" > "$cfg"
fi
