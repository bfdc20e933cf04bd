#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Installs what is missing, then builds and runs every test on every platform
# the program runs on. What runs where is listed first. Each place is set up
# first, with what every workflow that runs there needs; then the Windows part
# runs in the background beside the others (scripts/verdict.sh), and the
# README's blocks run as the README gives them, so that a new machine's first
# run of this is the first run of each of them too (scripts/tests/test_readme.py
# holds every block of the README to a line below, or to the list of those left
# out). What the Debian roots and the Windows Qt cost to make is paid once and
# kept in the cache folder (see scripts/cache.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# On this machine's Debian: these workflows of CMakePresets.json.
here=(dev asan fuzz package)
# In a root of Debian 13: these, the first in the background once the Windows
# part is done, the second beside it (it takes this machine's Debian 12
# package, for the upgrade to 13). In a root of Debian 12: the page, as Debian
# 13's Emscripten built it, heard by Debian 12's Orca in its browsers.
in_debian13_background=(dev)
in_debian13=(package)
in_debian12=(listening)
# Where scripts/windows.sh builds the Windows downloads (a root of the Debian
# release whose Qt it builds against), the windows workflow, in the
# background; where scripts/web.sh builds the web page (a root of the release
# whose Emscripten builds it), the web workflow.

# The README's blocks that this does not run, and why.
readme_left_out=(
    "scripts/test.sh: this command itself"
    "sudo apt install ./build/release/numarel_1.00~deb*_amd64.deb: it changes this machine; the package's tests install it in roots of their own"
    "man numarel: it reads the installed package's manual page, which the package's tests read"
    "man -L es numarel: it reads the installed package's manual page, which the package's tests read"
    "python3 -m http.server -d build/web/page: it serves until it is stopped; the page's tests serve the page themselves"
)

# Each part says when it starts, in seconds since the command started.
part() { echo "== $1 (at ${SECONDS} s)"; }

# First, each place a part runs in, with everything it installs there: then
# the parts that run side by side install nothing.
part "setting up"
scripts/setup.sh --for "${here[@]}" release measure
scripts/setup.sh roots
scripts/in-debian.sh 13 scripts/setup.sh --for "${in_debian13_background[@]}" "${in_debian13[@]}"
scripts/in-debian.sh 12 scripts/setup.sh --for "${in_debian12[@]}"
scripts/windows.sh scripts/setup.sh --for windows
scripts/web.sh scripts/setup.sh --for web

# The longest part: the Windows Qt (at the lowest priority, on what the other
# parts leave idle), the Windows downloads and their tests, most of which wait
# on Wine more than they compute, built again to show them reproducible, and
# their pictures; then what needs nothing of the others in the Debian 13 root.
# Stopped, the Windows Qt is taken up where it stopped on the next run.
background() {
    part "the Windows downloads"
    scripts/windows.sh
    part "the Windows downloads, reproducible"
    scripts/windows.sh scripts/reproducible.sh windows
    scripts/windows.sh scripts/screenshots.sh build/windows/shots windows
    part "Windows done; Debian 13: ${in_debian13_background[*]}"
    scripts/in-debian.sh 13 scripts/workflow.sh "${in_debian13_background[@]}"
    part "the background done"
}

the_others() {
    part "this machine: ${here[*]}"
    scripts/workflow.sh "${here[@]}"

    part "the Debian package, reproducible, and installed for one user"
    scripts/workflow.sh release
    scripts/reproducible.sh release
    (
        HOME=$(mktemp -d)
        cmake --install build/release --prefix ~/.local
    )

    part "Debian 13: ${in_debian13[*]}"
    # Debian 12's package, where this machine made it, for the upgrade from
    # 12 to 13 that the package's tests make there.
    rm -rf build/earlier
    mkdir -p build/earlier
    earlier=(build/package/deb/numarel_*~deb12_*.deb)
    [ ! -e "${earlier[0]}" ] || cp "${earlier[@]}" build/earlier/
    scripts/in-debian.sh --take build/earlier --bring 'build/package/deb/*.deb build/package/deb/*.deb.sha256' 13 \
        scripts/workflow.sh "${in_debian13[@]}"

    part "the web page, reproducible"
    scripts/web.sh
    scripts/web.sh scripts/reproducible.sh web
    scripts/web.sh scripts/screenshots.sh build/web/shots web

    part "Debian 12: ${in_debian12[*]}"
    scripts/in-debian.sh --take build/web/page 12 scripts/workflow.sh "${in_debian12[@]}"

    part "the README's other scripts"
    scripts/measure-start.sh 1
    scripts/screenshots.sh "$(mktemp -d)"
    testing/session.sh x11 testing/shows-window.sh " Cuenta bancaria" scripts/run.sh
}

. scripts/verdict.sh
beside background the_others
