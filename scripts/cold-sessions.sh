#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Runs the real-program tests in every session as a new machine's first run
# meets them, RUNS times (20 by default): from an empty HOME and XDG folders
# (no Mesa shader cache, no font cache), with the page cache dropped before
# each run, the disk's reads limited to 25 MB/s (a blkio cgroup), and both
# cores busy with a build. Where a Windows build exists, its Wine session too.
# Needs root, for the page cache and the cgroup, and a dev build.
#     scripts/cold-sessions.sh [RUNS] [BUILD]
# Prints a line per run, and keeps the output of each failed run in BUILD/cold.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20}
build=$(realpath "${2:-build/dev}")
windows=$(dirname "$build")/windows
[ -x "$build/window/numarel" ] || { echo "no dev build in $build" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "cold-sessions.sh needs root" >&2; exit 2; }

# The disk that holds this folder, whole: its reads are throttled.
source=$(findmnt -no SOURCE --target "$build")
disk=$(lsblk -no PKNAME "$source" 2>/dev/null | head -n 1)
device=$(lsblk -dno MAJ:MIN "/dev/${disk:-${source#/dev/}}" | tr -d ' ')
group=/sys/fs/cgroup/blkio/numarel-cold
mkdir -p "$group"
echo "$device $((25 * 1024 * 1024))" >"$group/blkio.throttle.read_bps_device"

# Both cores busy compiling, for as long as the runs last.
busy=()
finish() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap finish EXIT
for _ in 1 2; do
    (while :; do g++ -std=c++20 -O2 -I. -c check/tests/ccc_test.cpp -o /dev/null; done) &
    busy+=($!)
done

mkdir -p "$build/cold"
failed=0
for run in $(seq "$runs"); do
    home=$(mktemp -d)
    sync
    echo 3 >/proc/sys/vm/drop_caches
    start=$SECONDS
    # The run's own processes, and all they start, read through the throttle.
    if sh -c 'echo $$ >"$1/tasks"; shift; exec "$@"' sh "$group" \
        env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$home" sh -c '
            ctest --test-dir "$1" -R realwindow_test --output-on-failure || exit 1
            [ ! -d "$2" ] || ctest --test-dir "$2" -R realwindow_test_wine --output-on-failure' \
        sh "$build" "$windows" >"$build/cold/run$run.log" 2>&1; then
        echo "run $run: passed in $((SECONDS - start)) s"
        rm "$build/cold/run$run.log"
    else
        echo "run $run: FAILED in $((SECONDS - start)) s (see $build/cold/run$run.log)"
        failed=$((failed + 1))
    fi
    rm -rf "$home"
done
echo "$((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
