#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Measures how long numarel takes from start to its window being mapped, and its
# peak memory, beside a bare Xlib program (xev) and a plain Qt form with the same
# widgets (the toolkit's floor), on the same X server: the plain form and
# numarel a run of each in turn, and how numarel compares with it.
#     scripts/measure-start.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20}
scripts/setup.sh --for measure
cmake --preset measure >/dev/null
cmake --build --preset measure

tools=build/measure/measure
# As on a desktop where no screen reader has switched the accessibility bus on.
NUMAREL_SESSION_ACCESSIBILITY=off testing/session.sh x11 sh -c "
    $tools/maptime $runs /usr/bin/xev
    $tools/maptime $runs $tools/plainform -- build/measure/window/numarel
"
