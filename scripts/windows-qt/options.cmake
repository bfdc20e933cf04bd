# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# The Windows Qt that scripts/setup-windows.sh builds: static, and only what the
# program and its tests use (the modules window/CMakeLists.txt names, and Qt
# Test; the windows and offscreen platforms).
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(BUILD_SHARED_LIBS OFF CACHE BOOL "")
# The compiler's own libraries are linked in too: numarel.exe needs no DLL.
set(FEATURE_static_runtime ON CACHE BOOL "")
set(QT_BUILD_EXAMPLES OFF CACHE BOOL "")
set(QT_BUILD_TESTS OFF CACHE BOOL "")
set(QT_BUILD_BENCHMARKS OFF CACHE BOOL "")
# A unity build: each library's sources compiled a batch at a time, which on
# two cores takes a fraction of the time that compiling them one by one does
# (unity-build.patch extends it to Qt Gui and HarfBuzz).
set(QT_UNITY_BUILD ON CACHE BOOL "")
# Without precompiled headers: a batch reads its headers once anyway, and each
# plugin, one batch or two, would pay for a precompiled header of its own.
set(BUILD_WITH_PCH OFF CACHE BOOL "")
# Optimised for size (-Os), as programs that carry their Qt inside are: a
# smaller numarel.exe, and a Qt that compiles faster than with -O2.
set(FEATURE_optimize_size ON CACHE BOOL "")
# Paths in the Qt (its sources name their own files) relative to the folder
# that setup-windows.sh builds it in, which differs from one run to the next:
# two machines' Windows Qts, and so their downloads, are the same.
set(CMAKE_C_FLAGS "-ffile-prefix-map=${NUMAREL_QT_WORK}/=" CACHE STRING "")
set(CMAKE_CXX_FLAGS "-ffile-prefix-map=${NUMAREL_QT_WORK}/=" CACHE STRING "")

# Relocatable: a program finds the Qt's folders from its own at run time, so
# the folder this Qt is installed in is not written into every program built
# with it (numarel.exe's built-in qt.conf names its folders inside it).
set(FEATURE_relocatable ON CACHE BOOL "")

# Modules the program does not use.
foreach(feature sql network dbus xml concurrent printsupport sessionmanager)
    set(FEATURE_${feature} OFF CACHE BOOL "")
endforeach()

# No GPU: the window is drawn by the CPU (without-direct3d.patch leaves out
# Qt Gui's Direct3D backends too). Fonts come from DirectWrite, Qt's default
# font engine on Windows since 6.8, as in Windows' own programs (Qt 6.8's
# DirectWrite font database is built only beside Direct2D, but not its
# Direct2D platform, which needs Direct2D 1.1 and which nothing links).
# Debian's source leaves out the tablet library (wintab). ICU is not needed on
# Windows.
set(INPUT_opengl no CACHE STRING "")
foreach(feature opengl dynamicgl vulkan tabletevent icu direct2d1_1)
    set(FEATURE_${feature} OFF CACHE BOOL "")
endforeach()

# Qt's own copies of the libraries it needs, built in; no image formats but
# PNG, and no animated images.
foreach(library zlib pcre2 png freetype harfbuzz)
    set(FEATURE_system_${library} OFF CACHE BOOL "")
endforeach()
foreach(feature jpeg gif ico movie)
    set(FEATURE_${feature} OFF CACHE BOOL "")
endforeach()

# Documents the program neither writes nor reads: PDF, ODF and Markdown.
foreach(feature pdf textodfwriter textmarkdownreader textmarkdownwriter)
    set(FEATURE_${feature} OFF CACHE BOOL "")
endforeach()

# Dialogs and widgets the program does not show (the Windows Vista style needs
# the input dialog). Its styles, the Windows 11 one and the Vista one for
# Windows 10, stay.
foreach(
    feature
    filedialog
    colordialog
    fontdialog
    progressdialog
    wizard
    errormessage
    calendarwidget
    datetimeedit
    mdiarea
    lcdnumber
    dial
    splashscreen
    fontcombobox
    keysequenceedit)
    set(FEATURE_${feature} OFF CACHE BOOL "")
endforeach()
