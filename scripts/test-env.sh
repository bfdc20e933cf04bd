# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# The test command's builds and tests, here and in the Debian roots: sourced
# (by any POSIX shell) from the checkout's top folder.
#
# Each run builds a new checkout from nothing, so ccache, kept in the cache
# folder, gives it what an earlier run compiled: paths are taken relative to
# the checkout, wherever it is. ctest runs a test per core at a time: most of
# them wait on a display server or Wine more than they compute.
. scripts/cache.sh
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_DIR="$cache/ccache" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
CTEST_PARALLEL_LEVEL=$(nproc)
export CTEST_PARALLEL_LEVEL
