#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Runs each CMake workflow named (cmake --workflow --preset NAME) on this
# machine, once what it needs is there: the Debian packages it names
# ("numarel.org/needs" in CMakePresets.json, installed by scripts/setup.sh)
# and, for windows, the Windows Qt it builds against (scripts/setup-windows.sh).
# Tests run a core each at a time (most wait on a display server, a browser or
# Wine more than they compute). Where ccache is installed, it keeps what each
# build compiled in the cache folder (scripts/cache.sh) for the next, however
# new its checkout: paths are taken relative to the checkout, wherever it is.
#     scripts/workflow.sh NAME...
# For example: scripts/workflow.sh release
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then
    echo "usage: scripts/workflow.sh NAME... (the workflows of CMakePresets.json: $(cmake --list-presets=workflow 2>/dev/null | awk -F'"' 'NF > 1 { printf "%s ", $2 }'))" >&2
    exit 2
fi
scripts/setup.sh --for "$@"
. scripts/cache.sh
if command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_DIR="$cache/ccache" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
fi
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL
for name; do
    [ "$name" != windows ] || scripts/setup-windows.sh
    cmake --workflow --preset "$name"
done
