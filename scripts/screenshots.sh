#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Remakes the README's screenshots in docs/ (or in the folder given), from the
# program as this checkout builds it: the real-program tests of the dev preset
# in the sessions that show frames or a compositor's own drawing (openbox,
# wayland, gnome) and, where the Windows Qt is set up (scripts/setup-windows.sh),
# the Windows program's test under Wine, each told by pytest's own options to
# run only its picture-taking test and where to save the pictures.
#     scripts/screenshots.sh [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath "${1:-docs}")
export PYTEST_ADDOPTS="--screenshots=$out -k screenshots"
scripts/setup.sh build tests sessions
presets=(dev)
[ ! -e build/windows-qt ] || presets+=(windows)
for preset in "${presets[@]}"; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" -R '^realwindow_test_(openbox|wayland|gnome|wine)$'
done
