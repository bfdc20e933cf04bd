#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Remakes the README's screenshots in docs/ (or in the folder given): numarel in
# a real window on X11 (with the openbox window manager, for the frames) and on
# Wayland (weston), and in GNOME's Wayland session (mutter); and the Windows program
# under Wine, where it is built.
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

# The Windows program under Wine, where it is built (see scripts/setup-windows.sh).
if [ -f build/windows/window/numarel.exe ]; then
    WINEPREFIX=${XDG_CACHE_HOME:-$HOME/.cache}/numarel/wine-desktop WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
        PYTHONDONTWRITEBYTECODE=1 uitools/session.sh openbox /usr/bin/python3 -m pytest -p no:cacheprovider -q \
        window/tests/wine --numarel=build/windows/window/numarel.exe --screenshots="$out" -k screenshots
fi
