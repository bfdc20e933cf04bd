#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Remakes the README's screenshots in docs/ (or in the folder given): numarel in
# a real window on X11 (with the openbox window manager, for the frames) and on
# Wayland (weston), and in GNOME's Wayland session (mutter).
#     scripts/screenshots.sh [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath "${1:-docs}")
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release

for session in openbox wayland gnome; do
    PYTHONDONTWRITEBYTECODE=1 uitools/session.sh $session \
        /usr/bin/python3 window/tests/real/screenshots.py build/release/window/numarel "$out"
done
