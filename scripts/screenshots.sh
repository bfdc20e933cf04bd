#!/usr/bin/env bash
# Remakes the README's screenshots in docs/: numarel in a real X window (Xvfb at
# 96 dpi, with the openbox window manager for the frames).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release

xvfb-run --auto-servernum --server-args="-screen 0 800x600x24 -dpi 96 -noreset" sh -c '
    openbox & wm=$!
    sleep 1
    build/release/window/tools/screenshots build/release/window/numarel docs
    kill $wm
'
