#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Installs what is missing, then builds and runs every test, on every platform
# the program runs on. On this machine's Debian: the format and licence checks,
# the debug build's tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, a fuzz run of the account check, the release
# build's tests with those of its Debian package, the package's
# reproducibility, and one run of each script the README offers. Then the same
# set-up, format check and dev and package tests in a Debian 13 root
# (scripts/test-debian13.sh), and the Windows program's build and tests under
# Wine (scripts/setup-windows.sh, the windows presets). What those build once,
# the Debian 13 root and the Windows Qt, is kept in ~/.cache/numarel.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each part says when it starts, in seconds since the command started.
part() { echo "== $1 (at ${SECONDS} s)"; }

scripts/setup.sh
scripts/check-format.sh
reuse lint
for preset in dev asan fuzz package; do
    part "$preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

part "reproducible package"
scripts/reproducible.sh

part "the README's scripts, once each"
scripts/measure-start.sh 1
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
scripts/screenshots.sh "$shots"
# The program starts from the run script: its window maps, then it is closed.
uitools/session.sh x11 sh -c '
    scripts/run.sh >/dev/null & run=$!
    for _ in $(seq 1200); do
        if xwininfo -root -tree | grep -q "\" Cuenta bancaria\""; then kill $run; exit 0; fi
        sleep 0.1
    done
    echo "scripts/run.sh showed no window" >&2
    exit 1'
echo "README scripts ran"

part "Debian 13"
scripts/test-debian13.sh

part "Windows"
scripts/setup-windows.sh
cmake --preset windows
cmake --build --preset windows
ctest --preset windows

part "reproducible Windows program"
scripts/reproducible.sh windows
echo "Every test passed, in ${SECONDS} s"
