#!/usr/bin/env bash
# Prepares the program folder given: the five-line start-up configuration
# "Strovane.cfg" (program folder, data folder, jobs root, machine number and
# job folder), the machine list, and a data folder copied from this
# checkout's sample data (the program writes into its data folder: settings
# beside the machine files, library and shape folders).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
run=${1:?usage: make-config.sh RUN_FOLDER}
mkdir -p "$run/Jobs"
# The sample drawings, so that a first start has something to load.
if [ ! -d "$run/Jobs/Demo" ] && [ -d "$root/sample/Jobs/Demo" ]; then
  cp -R "$root/sample/Jobs/Demo" "$run/Jobs/Demo"
fi
if [ ! -d "$run/Data" ]; then
  cp -R "$root/sample/Data" "$run/Data"
fi
if [ ! -f "$run/Machine.lst" ]; then
  cp "$root/sample/Program/Machine.lst" "$run/Machine.lst"
fi
if [ ! -f "$run/Lastfile.lst" ]; then
  printf '%s\r\n' "******" > "$run/Lastfile.lst"
fi
# The machine, material and tool-library settings are read only when the
# drawing program and the program generator both stand in the program
# folder, under the names the machine data expects.
for marker in Strovdrw.exe Strovprg.exe; do
  [ -e "$run/$marker" ] || : > "$run/$marker"
done
cfg="$run/Strovane.cfg"
# A configuration of an earlier checkout that used the sample folder itself
# as data folder is written anew, so that the program never writes into it.
if [ -f "$cfg" ] && grep -qF "$root/sample/Data/" "$cfg"; then
  rm -f "$cfg"
fi
if [ ! -f "$cfg" ]; then
  printf '%s\r\n' "$run/" "$run/Data/" "$run/Jobs/" "1" "Strovane" > "$cfg"
fi
