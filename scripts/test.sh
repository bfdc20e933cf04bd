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
# Cross-built for Windows and tested under Wine, in the root of this release,
# against a Windows Qt built from that release's Qt: the windows workflow.
windows_release=13

# Each part says when it starts, in seconds since the command started.
part() { echo "== $1 (at ${SECONDS} s)"; }

scripts/setup.sh build tests sessions packaging roots
for preset in "${host_presets[@]}"; do
    part "$preset"
    cmake --workflow --preset "$preset"
done
part "reproducible package"
scripts/reproducible.sh release

for release in "${debian_releases[@]}"; do
    part "Debian $release"
    scripts/in-debian.sh "$release" '
        scripts/setup.sh build tests sessions packaging
        cmake --workflow --preset dev
        cmake --workflow --preset package'
done

part "Windows (in Debian $windows_release)"
scripts/in-debian.sh "$windows_release" '
    scripts/setup.sh tests sessions
    scripts/setup-windows.sh
    cmake --workflow --preset windows
    scripts/reproducible.sh windows
    scripts/screenshots.sh "$(mktemp -d)" windows'

# The README's scripts, once each, after every build they use.
part "the README's scripts"
scripts/measure-start.sh 1
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
scripts/screenshots.sh "$shots"
# The program starts from the run script: its window maps, then it is closed.
window/tests/real/session.sh x11 sh -c '
    scripts/run.sh >/dev/null & run=$!
    for _ in $(seq 1200); do
        if xwininfo -root -tree | grep -q "\" Cuenta bancaria\""; then kill $run; exit 0; fi
        sleep 0.1
    done
    echo "scripts/run.sh showed no window" >&2
    exit 1'
echo "Every test passed, in ${SECONDS} s"
