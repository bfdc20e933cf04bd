#!/bin/sh
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Runs a Windows program under Wine as the Windows version and app theme
# given show it: sets them in the Wine folder (WINEPREFIX), then runs it.
# Without arguments, puts the folder back as a new one is: Windows 10, light.
#     wine-look.sh VERSION THEME PROGRAM [ARG...]    (VERSION win10|win11, THEME light|dark)
#     wine-look.sh
set -eu

personalize='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
if [ $# -eq 0 ]; then
    wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f
    exec wine reg delete "$personalize" /v AppsUseLightTheme /f
fi
version=$1 theme=$2
shift 2
case $theme in
light) light=1 ;;
dark) light=0 ;;
*)
    echo "wine-look.sh: no theme $theme (light or dark)" >&2
    exit 2
    ;;
esac
wine reg add 'HKCU\Software\Wine' /v Version /d "$version" /f
wine reg add "$personalize" /v AppsUseLightTheme /t REG_DWORD /d "$light" /f
exec wine "$@"
