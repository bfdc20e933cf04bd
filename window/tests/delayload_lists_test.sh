#!/bin/sh
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# A DLL taken off a program's list of those it delay-loads
# (cmake/delay-load.cmake) is imported as it starts again after one
# incremental build: its delay-import library, made by the earlier build, is
# no longer found first, and the program is linked again.
#     delayload_lists_test.sh REPOSITORY OBJDUMP
set -eu
repo=$1 objdump=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/CMakeLists.txt" <<LISTS
cmake_minimum_required(VERSION 3.25)
project(lists CXX)
include($repo/cmake/delay-load.cmake)
add_executable(lists main.cpp $repo/window/systemdlls.cpp)
target_link_libraries(lists PRIVATE version shlwapi)
numarel_delay_load(lists \${DELAYED})
LISTS
cat >"$work/main.cpp" <<'MAIN'
#include <windows.h>
#include <shlwapi.h>
int main()
{
    return static_cast<int>(GetFileVersionInfoSizeW(L"numarel.txt", nullptr)) + (StrChrW(L"ab", L'b') ? 0 : 1);
}
MAIN
build() {
    cmake -S "$work" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/windows.cmake" \
        -DCMAKE_BUILD_TYPE=Release "-DDELAYED=$1" >/dev/null
    cmake --build "$work/build" >/dev/null
    # The DLLs Windows loads for it as it starts.
    "$objdump" -p "$work/build/lists.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'
}
if build "version;shlwapi" | grep -qx version.dll; then
    echo "VERSION.dll is imported as the program starts, though it is on the list" >&2
    exit 1
fi
if ! build shlwapi | grep -qx version.dll; then
    echo "VERSION.dll is still delay-loaded after one build without it on the list" >&2
    exit 1
fi
