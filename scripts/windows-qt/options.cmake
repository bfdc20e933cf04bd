# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# The Windows Qt that scripts/setup-windows.sh builds: static, and only what the
# program and its tests use (Core, Gui, Widgets, Test; the windows and offscreen
# platforms).
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(BUILD_SHARED_LIBS OFF CACHE BOOL "")
# The compiler's own libraries are linked in too: numarel.exe needs no DLL.
set(FEATURE_static_runtime ON CACHE BOOL "")
set(QT_BUILD_EXAMPLES OFF CACHE BOOL "")
set(QT_BUILD_TESTS OFF CACHE BOOL "")
set(QT_BUILD_BENCHMARKS OFF CACHE BOOL "")

# Modules the program does not use.
foreach(feature sql network dbus xml concurrent printsupport sessionmanager)
    set(FEATURE_${feature} OFF CACHE BOOL "")
endforeach()

# No GPU: the window is drawn by the CPU. Without Direct2D, Qt builds no
# DirectWrite font database (Qt 6.4 builds it only beside Direct2D), so fonts
# come from GDI, as in classic Windows programs. Debian's source leaves out the
# tablet library (wintab). ICU is not needed on Windows.
set(INPUT_opengl no CACHE STRING "")
foreach(feature opengl dynamicgl vulkan direct2d directwrite directwrite3 tabletevent icu)
    set(FEATURE_${feature} OFF CACHE BOOL "")
endforeach()

# Qt's own copies of the libraries it needs, built in; no image formats but PNG.
foreach(library zlib pcre2 png freetype harfbuzz)
    set(FEATURE_system_${library} OFF CACHE BOOL "")
endforeach()
foreach(feature jpeg gif ico)
    set(FEATURE_${feature} OFF CACHE BOOL "")
endforeach()

# Dialogs and widgets the program does not show (Qt 6.4's Windows Vista style
# needs the input dialog).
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
