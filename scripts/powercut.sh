#!/usr/bin/env bash
# A power cut after a save, on a machine where root and a loop device are
# at hand (the test suite never runs this). For each run: an ext4 image with
# its default options is made and loop-mounted, the program saves a drawing
# there (bench/powercut_save.cpp, built with -DSTROVANE_BENCHMARKS=ON), the
# image is copied 8 s after the save returned (what the disk held at that
# moment, as after a power cut), the copy's journal is replayed (e2fsck,
# then a read-only mount) and the drawing there must be the one saved, whole.
#
# Usage: sudo scripts/powercut.sh [runs] [entities] [session entities]
#
# The second half: for each run the program takes in a drawing of
# [session entities] (10,000 unless given) and makes 35 changes through its
# own checkpoint and end of change (bench/powercut_session.cpp), the work
# file copied outside the image after each; the image is copied 8 s after
# the last, its journal replayed, and the next start's recovery run on the
# copy. It must offer the last change, or say that changes were lost and
# offer one of the changes whole; never an older change as the last, never
# a drawing that is none of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-14}
entities=${2:-100000}
session_entities=${3:-10000}
driver=$root/build/bench/bench_powercut_save
session_driver=$root/build/bench/bench_powercut_session
[ "$(id -u)" = 0 ] || { echo "powercut.sh: needs root (losetup, mount)" >&2; exit 2; }
[ -x "$driver" ] || { echo "powercut.sh: build $driver first (-DSTROVANE_BENCHMARKS=ON)" >&2; exit 2; }
losetup -f >/dev/null 2>&1 || { echo "powercut.sh: no loop device here" >&2; exit 2; }

work=$(mktemp -d /tmp/strovane-powercut.XXXXXX)
mnt=$work/mnt
check=$work/check
mkdir -p "$mnt" "$check"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  umount "$check" 2>/dev/null || true
  umount "$mnt" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A fresh ext4 image with its default options, loop-mounted at $mnt.
fresh_disk() {
  image=$work/disk.img
  truncate -s 1G "$image"
  mkfs.ext4 -q -F "$image"
  mount -o loop "$image" "$mnt"
}

# Waits for the driver ($pid) to print the line $1, then 8 s more; copies
# the image as the disk holds it at that moment (what the loop device was
# given, no more), ends the driver and replays the copy's journal. $2
# names the run in a message when the driver ends first.
cut_after() {
  while ! grep -q "^$1\$" "$work/driver.out" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || { echo "$2: the driver ended: $(cat "$work/driver.err")" >&2; exit 1; }
    sleep 0.1
  done
  sleep 8
  cp --sparse=always "$image" "$work/cut.img"
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
  umount "$mnt"
  e2fsck -fy "$work/cut.img" >/dev/null 2>&1 || true
}

whole=0
for run in $(seq 1 "$runs"); do
  rm -f "$work/disk.img" "$work/cut.img"
  fresh_disk
  "$driver" "$mnt/strovane" "$entities" "$work/expected.drw" > "$work/driver.out" 2> "$work/driver.err" &
  pid=$!
  # The cut 8 s after the save returned; the file system mounted as it
  # came back.
  cut_after saved "run $run"
  mount -o loop,ro "$work/cut.img" "$check"
  drawing=$check/strovane/jobs/M1/Jobs1/Large.drw
  if [ -f "$drawing" ] && cmp -s "$drawing" "$work/expected.drw"; then
    whole=$((whole + 1))
    echo "run $run: the saved drawing is whole"
  elif [ -f "$drawing" ] && [ -z "$(tr -d '\0' < "$drawing" | head -c 1)" ]; then
    echo "run $run: the saved drawing reads as zeros"
  else
    echo "run $run: the saved drawing is not the one saved"
  fi
  # The settings the start wrote are never zeros either.
  for cfg in "$check"/strovane/program/*.cfg; do
    [ -f "$cfg" ] || continue
    if [ -s "$cfg" ] && [ -z "$(tr -d '\0' < "$cfg" | head -c 1)" ]; then echo "run $run: $(basename "$cfg") reads as zeros"; fi
  done
  umount "$check"
done
echo "saves whole after the cut: $whole of $runs"

# The editing session's half.
changes=35
last=0
sound=1
if [ -x "$session_driver" ]; then
  for run in $(seq 1 "$runs"); do
    rm -rf "$work/disk.img" "$work/cut.img" "$work/states"
    fresh_disk
    "$session_driver" edit "$mnt/strovane" "$session_entities" "$changes" "$work/states" \
      > "$work/driver.out" 2> "$work/driver.err" &
    pid=$!
    cut_after changed "session run $run"
    # Mounted to be written: the recovery puts the drawing it offers in place.
    mount -o loop "$work/cut.img" "$check"
    "$session_driver" recover "$check/strovane" > "$work/recover.out" 2> "$work/recover.err" || true
    offered=$(sed -n 's/^offered //p' "$work/recover.out")
    lost=0
    grep -qx lost "$work/recover.out" && lost=1
    if [ -z "$offered" ]; then
      if [ "$lost" = 1 ]; then echo "session run $run: nothing offered, the loss said"
      else echo "session run $run: nothing offered and nothing said"; sound=0; fi
    else
      match=
      for k in $(seq "$changes" -1 1); do
        if cmp -s "$offered" "$work/states/state-$k.drw"; then match=$k; break; fi
      done
      if [ "$match" = "$changes" ] && [ "$lost" = 0 ]; then
        last=$((last + 1))
        echo "session run $run: the last change came back"
      elif [ -n "$match" ] && [ "$lost" = 1 ]; then
        echo "session run $run: change $match of $changes came back, the loss said"
      elif [ -n "$match" ]; then
        echo "session run $run: change $match of $changes offered as the last: stale"; sound=0
      else
        echo "session run $run: the drawing offered is none of the changes"; sound=0
      fi
    fi
    for cfg in "$check"/strovane/program/*.cfg; do
      [ -f "$cfg" ] || continue
      if [ -s "$cfg" ] && [ -z "$(tr -d '\0' < "$cfg" | head -c 1)" ]; then
        echo "session run $run: $(basename "$cfg") reads as zeros"; sound=0
      fi
    done
    umount "$check"
  done
  echo "the last change came back after the cut: $last of $runs"
else
  echo "the editing session's half (35 changes, then the recovery) was not run: no $session_driver"
fi
[ "$whole" = "$runs" ] && [ "$sound" = 1 ]
