#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Installs what is missing, then builds and runs every test on every platform
# the program runs on: the list below is what runs where (HACKING.md says what
# each preset's tests are). What the Debian roots and the Windows Qt cost to
# make is paid once and kept in the cache folder (see scripts/cache.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# On this machine's Debian, each one workflow of CMakePresets.json.
host_presets=(dev asan fuzz package)
# In a root of each of these Debian releases: the dev and package workflows.
debian_releases=(13)
# Cross-built for Windows and tested under Wine, where scripts/windows.sh builds
# the downloads (a root of the Debian release whose Qt it is written for): the
# windows workflow. The web page, where scripts/web.sh builds it (a root of the
# Debian release whose Emscripten it is built with), tested in its Chromium and
# Firefox: the web workflow.

# Each part says when it starts, in seconds since the command started.
part() { echo "== $1 (at ${SECONDS} s)"; }

scripts/setup.sh build tests sessions packaging roots
. scripts/test-env.sh
. scripts/functions.sh

# The Windows part, the longest, runs in the background beside the others,
# most of it tests that wait on Wine more than they compute. Before it, what it
# needs made once (the Debian root of the Windows release with its packages,
# then the Windows Qt) is made there too, at the lowest priority: a new machine
# spends most of that time waiting on the network, or compiling on cores that
# this machine's own parts leave idle. Its lines come at the end.
made=$(mktemp -d)
set -m # the background part in a process group of its own, stopped with this
(
    part "the Windows packages"
    nice -n 19 scripts/windows.sh 'scripts/setup.sh build tests sessions windows'
    touch "$made/root"
    part "the Windows Qt"
    nice -n 19 scripts/windows.sh scripts/setup-windows.sh
    part "Windows"
    # Built first, then the reproducible builds compile while its tests wait on Wine.
    scripts/windows.sh '
        . scripts/test-env.sh
        scripts/setup-windows.sh
        cmake --preset windows >/dev/null && cmake --build --preset windows
        log=$(mktemp)
        scripts/reproducible.sh windows >"$log" 2>&1 & reproducible=$!
        cmake --workflow --preset windows
        status=0 && wait $reproducible || status=$?
        cat "$log"
        [ $status -eq 0 ]
        scripts/screenshots.sh "$(mktemp -d)" windows'
    part "Windows done"
) </dev/null >"$made/log" 2>&1 &
background=$!
set +m
trap 'kill -- -$background 2>/dev/null || true; rm -rf "$made"' EXIT
part "in the background: the Windows packages, the Windows Qt, the Windows part"
# Waits for a background stage (the file it leaves), or fails with its log.
wait_for() { wait_for_mark "$made/$1" $background "$made/log"; }

for preset in "${host_presets[@]}"; do
    part "$preset"
    cmake --workflow --preset "$preset"
done
part "reproducible package"
scripts/reproducible.sh release

# The Debian parts make the roots that they do not find, and install what they
# need there; the background's root, made at the same time, must be finished.
wait_for root
for release in "${debian_releases[@]}"; do
    part "Debian $release"
    scripts/in-debian.sh "$release" '
        . scripts/test-env.sh
        scripts/setup.sh build tests sessions packaging
        cmake --workflow --preset dev
        cmake --workflow --preset package'
done

part "the web page"
scripts/web.sh '
    . scripts/test-env.sh
    scripts/setup.sh build web
    cmake --workflow --preset web
    scripts/reproducible.sh web
    scripts/screenshots.sh "$(mktemp -d)" web'

# The README's scripts, once each, after every build they use.
part "the README's scripts"
scripts/measure-start.sh 1
scripts/screenshots.sh "$made/shots"
# The program starts from the run script: its window maps, then it is closed.
window/tests/real/session.sh x11 sh -c '
    scripts/run.sh >/dev/null & run=$!
    for _ in $(seq 1200); do
        if xwininfo -root -tree | grep -q "\" Cuenta bancaria\""; then kill $run; exit 0; fi
        sleep 0.1
    done
    echo "scripts/run.sh showed no window" >&2
    exit 1'

part "waiting for the background"
status=0
wait $background || status=$?
echo "== the background's own lines:"
cat "$made/log"
[ $status -eq 0 ] || exit $status

echo "Every test passed, in ${SECONDS} s"
