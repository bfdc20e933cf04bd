# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# The Windows build's programs run under Wine: its test programs through the
# emulator, in a Wine folder of the project's own that draws nowhere (Wine's
# null driver: they draw on Qt's offscreen platform); the real window in
# another that draws on the session's X server. Both are kept in the cache
# folder. Tests that need one require the fixture "wine" or "wine_desktop".

set(wine_folder ${NUMAREL_CACHE_DIR}/wine)
# Quiet, without the .NET and HTML engines that Wine offers to install into a
# new Wine folder (the program needs neither), and without the menu entries
# that Wine would write into this machine's desktop for what it installs.
set(NUMAREL_WINE_SETTINGS WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=)
set(NUMAREL_WINE_ENVIRONMENT WINEPREFIX=${wine_folder} ${NUMAREL_WINE_SETTINGS})
set(NUMAREL_WINE_DESKTOP_ENVIRONMENT WINEPREFIX=${wine_folder}-desktop ${NUMAREL_WINE_SETTINGS})
set(CMAKE_CROSSCOMPILING_EMULATOR env ${NUMAREL_WINE_ENVIRONMENT} wine)

if(BUILD_TESTING)
    # A wineserver kept up for the whole run spares each test program the
    # seconds it takes to start one; a server left from an earlier run is ended
    # first. It and the services Wine starts with it outlive the test, so they
    # must not hold on to the test's output.
    add_test(
        NAME wine_start
        COMMAND
            sh -c
            "wineserver --kill; (wineserver --persistent && wine wineboot --init && wine reg add 'HKCU\\Software\\Wine\\Drivers' /v Graphics /d null /f) </dev/null >/dev/null 2>&1"
    )
    add_test(NAME wine_stop COMMAND wineserver --kill)
    set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${NUMAREL_WINE_ENVIRONMENT}")
    set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${NUMAREL_WINE_ENVIRONMENT}")

    # Windows draws dialogs and message boxes in "MS Shell Dlg", which stands
    # for Tahoma or Segoe UI there. Debian's Wine finds neither and falls back
    # to a serif (C059): a sans of the same widths stands in, as on Windows.
    set(substitutes "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes")
    add_test(
        NAME wine_desktop_start
        COMMAND
            sh -c
            "wine wineboot --init && for font in 'MS Shell Dlg' 'MS Shell Dlg 2'; do wine reg add '${substitutes}' /v \"$font\" /d 'Liberation Sans' /f || exit 1; done; wineserver --wait"
    )
    set_tests_properties(wine_desktop_start PROPERTIES FIXTURES_SETUP wine_desktop ENVIRONMENT
                                                       "${NUMAREL_WINE_DESKTOP_ENVIRONMENT}")
endif()
