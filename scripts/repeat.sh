#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Runs the tests of a CMake preset's build whose names match, RUNS times, as
# its test preset runs them (its environment: the sanitizers' options, say),
# as a new machine's first run meets them: on two cores (NUMAREL_CORES, 0,1 by default:
# give each of two repeats at once its own pair) that two compilers keep busy,
# two tests at a time as the test command runs them there, each run from empty
# HOME and XDG folders (no font or shader cache, no browser profile, no npm
# cache); and where it may (as root, or a user who may sudo), with the page
# cache dropped before each run and the disk's reads limited to 25 MB/s.
#     scripts/repeat.sh RUNS PRESET REGEX
# For example: scripts/repeat.sh 20 dev realwindow_test
# Prints a line per run and keeps the output of each failed run in
# build/PRESET/repeat/REGEX-N.log; fails if any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 3 ]; then
    echo "usage: scripts/repeat.sh RUNS PRESET REGEX" >&2
    exit 2
fi
runs=$1 preset=$2 regex=$3
build=$PWD/build/$preset
cores=${NUMAREL_CORES:-0,1}
[ -e "$build/CTestTestfile.cmake" ] || { echo "repeat.sh: no build with tests in $build" >&2; exit 2; }
# Everything from here on, the tests and what keeps the cores busy, on those two cores.
[ "${NUMAREL_PINNED:-}" = "$cores" ] || NUMAREL_PINNED=$cores exec taskset -c "$cores" "$0" "$@"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo -n)
if "${sudo[@]}" true 2>/dev/null; then
    # The disk that holds the build, whole: its reads are throttled, where
    # this system lets them be.
    device=$( {
        source=$(findmnt -no SOURCE --target "$build")
        disk=$(lsblk -no PKNAME "$source" | head -n 1)
        lsblk -dno MAJ:MIN "/dev/${disk:-${source#/dev/}}" | tr -d ' '
    } 2>/dev/null || true)
    group=/sys/fs/cgroup/blkio/numarel-repeat-$$
    if [ -n "$device" ] && "${sudo[@]}" mkdir "$group" 2>/dev/null; then
        echo "$device $((25 * 1024 * 1024))" | "${sudo[@]}" tee "$group/blkio.throttle.read_bps_device" >/dev/null
    else
        group=
    fi
    cold=yes
else
    echo "repeat.sh: without root, the page cache stays and the disk is not throttled" >&2
    cold= group=
fi

busy=()
finish() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    # Its processes are gone: the group may go too.
    [ -z "$group" ] || "${sudo[@]}" rmdir "$group" 2>/dev/null || true
}
trap finish EXIT
for _ in 1 2; do
    (while :; do c++ -std=c++20 -O2 -I. -c check/ccc.cpp -o /dev/null; done) &
    busy+=($!)
done

logs=$build/repeat
mkdir -p "$logs"
name=$(tr -c 'A-Za-z0-9_.\n-' '_' <<<"$regex")
failed=0
for run in $(seq "$runs"); do
    home=$(mktemp -d)
    if [ -n "$cold" ]; then
        sync
        echo 3 | "${sudo[@]}" tee /proc/sys/vm/drop_caches >/dev/null
    fi
    start=$SECONDS
    log=$logs/$name-$run.log
    # The run's own processes, and all they start, read through the throttle.
    if sh -c '[ -z "$1" ] || echo $$ | ${2:+$2} tee "$1/tasks" >/dev/null; shift 2; exec "$@"' \
        sh "$group" "${sudo[*]}" \
        env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$home" \
        ctest --preset "$preset" -R "$regex" -j 2 >"$log" 2>&1; then
        echo "run $run: passed in $((SECONDS - start)) s"
        rm "$log"
    else
        echo "run $run: FAILED in $((SECONDS - start)) s: $(grep -E '\*\*\*Failed|\*\*\*Timeout' "$log" | awk '{print $4}' | tr '\n' ' ')(see $log)"
        failed=$((failed + 1))
    fi
    rm -rf "$home"
done
echo "$regex: $runs runs, $((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
