#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Remakes the README's screenshots in docs/ (or in the folder given): numarel in
# a real window on X11 (with the openbox window manager, for the frames) and on
# Wayland (weston).
#     scripts/screenshots.sh [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-docs}
scripts/setup.sh
cmake --preset measure >/dev/null
cmake --build --preset measure

for session in openbox wayland; do
    uitools/session.sh $session build/measure/uitools/screenshots build/measure/window/numarel "$out"
done
