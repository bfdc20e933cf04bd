# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# Windows x86-64, cross-built with Debian's MinGW-w64 against the static Qt that
# scripts/setup-windows.sh builds, and run under Wine for the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The POSIX thread model: Qt 6 needs std::thread, which the win32 model lacks.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Where the Windows Qt and GoogleTest are (a link to the cache's current build);
# Qt's tools (moc, rcc) are this machine's own, of the same version.
if(DEFINED ENV{XDG_CACHE_HOME})
    set(NUMAREL_WINDOWS_PREFIX "$ENV{XDG_CACHE_HOME}/numarel/windows-qt")
else()
    set(NUMAREL_WINDOWS_PREFIX "$ENV{HOME}/.cache/numarel/windows-qt")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${NUMAREL_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${NUMAREL_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(QT_HOST_PATH /usr)
file(GLOB host_qt_tools /usr/lib/*/cmake/Qt6CoreTools)
cmake_path(GET host_qt_tools PARENT_PATH QT_HOST_PATH_CMAKE_DIR)

# Test programs run under Wine, in a Wine folder of the project's own, quiet.
if(DEFINED ENV{XDG_CACHE_HOME})
    set(NUMAREL_WINEPREFIX "$ENV{XDG_CACHE_HOME}/numarel/wine")
else()
    set(NUMAREL_WINEPREFIX "$ENV{HOME}/.cache/numarel/wine")
endif()
# Wine offers to install its .NET and HTML engines into a new Wine folder: the
# program needs neither.
set(NUMAREL_WINE_ENVIRONMENT WINEPREFIX=${NUMAREL_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
set(CMAKE_CROSSCOMPILING_EMULATOR env ${NUMAREL_WINE_ENVIRONMENT} wine)
