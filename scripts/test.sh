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
# Debian release whose Emscripten it is built with), tested in its browsers:
# the web workflow.

# Each part says when it starts, in seconds since the command started.
part() { echo "== $1 (at ${SECONDS} s)"; }

# First, each place a part runs in, with everything it installs there: then
# the parts that run side by side install nothing.
part "setting up"
scripts/setup.sh build tests sessions packaging roots
for release in "${debian_releases[@]}"; do
    scripts/in-debian.sh "$release" 'scripts/setup.sh build tests sessions packaging'
done
scripts/windows.sh 'scripts/setup.sh build tests sessions packaging windows'
scripts/web.sh 'scripts/setup.sh build tests sessions packaging web'
. scripts/test-env.sh

# The Windows part, the longest, runs in the background beside the others: the
# Windows Qt (at the lowest priority, on what the other parts leave idle),
# then the Windows build, its tests, most of which wait on Wine more than they
# compute, and its reproducible build. Its lines come at the end, whatever
# fails; stopped, it is taken up where it stopped on the next run.
log=$(mktemp)
set -m # the background part in a process group of its own, stopped with this
(
    part "the Windows Qt"
    nice -n 19 scripts/windows.sh scripts/setup-windows.sh
    part "Windows"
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
) </dev/null >"$log" 2>&1 &
background=$!
set +m
# However the command ends: the background stopped if it still runs, its
# lines printed once, and the status of what ended it.
finish() {
    local status=$?
    if kill -- -"$background" 2>/dev/null; then wait "$background" 2>/dev/null || true; fi
    echo "== the background's own lines:"
    cat "$log"
    rm -f "$log"
    [ "$status" -ne 0 ] || echo "Every test passed, in ${SECONDS} s"
    exit "$status"
}
trap finish EXIT
part "in the background: the Windows Qt, the Windows part"

for preset in "${host_presets[@]}"; do
    part "$preset"
    cmake --workflow --preset "$preset"
done
part "reproducible package"
scripts/reproducible.sh release

for release in "${debian_releases[@]}"; do
    part "Debian $release"
    scripts/in-debian.sh "$release" '
        . scripts/test-env.sh
        cmake --workflow --preset dev
        cmake --workflow --preset package'
done

part "the web page"
scripts/web.sh '
    . scripts/test-env.sh
    cmake --workflow --preset web
    scripts/reproducible.sh web
    scripts/screenshots.sh "$(mktemp -d)" web'

# The README's scripts, once each, after every build they use.
part "the README's scripts"
scripts/measure-start.sh 1
scripts/screenshots.sh "$(mktemp -d)"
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
wait "$background"
