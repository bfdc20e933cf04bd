#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Makes what the Windows build needs: installs what is missing (MinGW-w64, Wine),
# gets Debian's own source of the Qt that this machine has, and builds from it,
# with MinGW-w64, a static Qt for Windows x86-64 (see windows-qt/options.cmake),
# and GoogleTest.
#
# The build is kept in the cache folder (see cache.sh) as windows-qt-KEY, KEY
# naming what went into it (the Qt source version, the compiler, the options and
# patches in scripts/windows-qt), and build/windows-qt in this checkout links to
# it, where the windows preset finds the Qt's own toolchain file: a second run
# costs nothing, and one after a build stopped part way builds only what was
# left (windows-qt-KEY.work). Then:
#     cmake --workflow --preset windows
# scripts/windows.sh does both, on any Debian.
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."

# The oldest Qt that the options and patches in windows-qt/ are written for.
qt_oldest=6.8

scripts/setup.sh build window
. scripts/functions.sh
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_new_enough "$qt_version" "$qt_oldest" || exit 1
scripts/setup.sh windows
. scripts/cache.sh
compiler=$(x86_64-w64-mingw32-g++-posix --version | head -n 1)
key=$( {
    echo "$qt_version" "$compiler"
    cat scripts/windows-qt/*
} | sha256sum | cut -c1-16)
prefix=$cache/windows-qt-$key

# Built in a work folder beside it, kept until the build is complete: one
# that stops part way is taken up where it stopped by the next run.
build_windows_qt() {
    # Debian's source of the very Qt whose tools (moc, rcc, uic) the cross build
    # uses, from the mirror that the system's apt uses for its release, through
    # an apt set-up of its own: the system's is left as it is.
    if [ ! -e "$work/source.complete" ]; then
        rm -rf "$work" && mkdir -p "$work"
        . /etc/os-release
        mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
        scripts/debian-sources.py "$VERSION_CODENAME" >"$work/apt/sources.list"
        local apt=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
            -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o APT::Sandbox::User=)
        apt-get "${apt[@]}" -qq update
        (cd "$work" && apt-get "${apt[@]}" -qq source "qt6-base=$qt_version" >/dev/null 2>&1)
        src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*')
        for patch in scripts/windows-qt/*.patch; do
            patch -d "$src" -p1 --quiet <"$patch"
        done
        touch "$work/source.complete"
    fi
    src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*')

    # Built once and kept whole: a compiler cache would only hold a second copy.
    export CCACHE_DISABLE=1
    # The toolchain file in the work folder too: the build reads it again
    # whenever it configures itself anew, and this checkout may be a copy
    # that is gone by the next run (scripts/in-debian.sh makes one for each).
    local toolchain=$work/windows.cmake
    # Its tools (moc, rcc) are this machine's own, of the same version: the Qt
    # records where, for the programs built with it.
    if [ ! -e "$work/build/build.ninja" ]; then
        rm -rf "$work/build"
        cp cmake/windows.cmake "$toolchain"
        cmake -S "$src" -B "$work/build" -G Ninja -Wno-dev -DNUMAREL_QT_WORK="$work" -C scripts/windows-qt/options.cmake \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
            >"$work/configure.log" 2>&1 || {
            tail -n 40 "$work/configure.log" >&2
            exit 1
        }
    fi
    # At the lowest priority: on what else runs meanwhile (a desktop, the test
    # command's other parts), it takes only what they leave idle.
    echo "Building the Windows Qt $qt_version (about 15 minutes on two cores; taken up where it stopped)"
    nice -n 19 cmake --build "$work/build" >"$work/build.log" 2>&1 || {
        grep -m 5 -A 10 -E 'error|FAILED' "$work/build.log" >&2
        exit 1
    }
    rm -rf "$prefix"
    cmake --install "$work/build" >/dev/null

    # GoogleTest, for the account check's tests, from Debian's own source of it.
    rm -rf "$work/gtest"
    cmake -S /usr/src/googletest -B "$work/gtest" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    nice -n 19 cmake --build "$work/gtest" >/dev/null
    cmake --install "$work/gtest" >/dev/null

    # What the Windows download says of the Qt in it: where its source is, the
    # patches made to it, its licences and those of what it bundles.
    mkdir -p "$prefix/source"
    cp "$work"/qt6-base_*.dsc scripts/windows-qt/*.patch "$prefix/source/"
    cp -r "$src/LICENSES" "$prefix/source/LICENSES"
    scripts/qt-notices.py "$src" >"$prefix/source/THIRD-PARTY.txt"
}
kept_build "$prefix" build_windows_qt

mkdir -p build
ln -sfn "$prefix" build/windows-qt
echo "Windows Qt $qt_version: $prefix ($(du -sh "$prefix" | cut -f1))"
