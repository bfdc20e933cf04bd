#!/usr/bin/env bash
# Measures how long numarel takes from start to its window being mapped, beside a
# bare Xlib program (xev) on the same X server, and numarel's peak memory.
#     scripts/measure-start.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20}
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release

xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -noreset" sh -c "
    build/release/window/bench/maptime $runs /usr/bin/xev
    build/release/window/bench/maptime $runs build/release/window/numarel
"
