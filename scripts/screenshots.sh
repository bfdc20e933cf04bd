#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Remakes the README's screenshots in docs/ (or in the folder given), from the
# program as this checkout builds it with each preset named: dev (by default)
# in the sessions that show frames or a compositor's own drawing (openbox,
# wayland, gnome), windows under Wine (where the Windows build runs:
# scripts/windows.sh scripts/screenshots.sh build/windows/shots windows brings
# them back to build/windows/shots), web in Chromium (where Emscripten builds
# the page: scripts/web.sh scripts/screenshots.sh build/web/shots web brings
# them back to build/web/shots). The sessions' tests take them, told
# by pytest's own options to run only the picture-taking test and where to save
# the pictures; the page's test is told where by NUMAREL_SCREENSHOTS.
#     scripts/screenshots.sh [OUTDIR [PRESET...]]
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${1:-docs}")
shift || true
presets=("${@:-dev}")
export PYTEST_ADDOPTS="--screenshots=$out -k screenshots" NUMAREL_SCREENSHOTS=$out
scripts/setup.sh --for "${presets[@]}"
[[ " ${presets[*]} " != *" windows "* ]] || scripts/setup-windows.sh
mkdir -p "$out"
for preset in "${presets[@]}"; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" -R '^(realwindow_test_(openbox|wayland|gnome|wine)|web_npm|web_screenshots_chromium)$'
done
