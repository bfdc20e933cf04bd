#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Makes what Windows users download, from any Debian: numarel.exe in a zip and
# an installer (MSI), with their sums, in build/windows. They are built against
# a Windows Qt made from the Qt of one Debian release, the one below: on a
# machine of that release here, on any other in a root of that release
# (scripts/in-debian.sh), whence the downloads are brought back. What it builds
# once (the Windows Qt, the root) is kept in the cache folder (see cache.sh).
# Given a command (a program and its arguments), runs that instead, in the
# same place: scripts/windows.sh scripts/reproducible.sh windows, say.
#     scripts/windows.sh [COMMAND [ARG...]]
set -euo pipefail
cd "$(dirname "$0")/.."

# The Debian release whose Qt the Windows build is written for.
windows_release=13

[ $# -gt 0 ] || set -- scripts/workflow.sh windows
. scripts/functions.sh
on_release "$windows_release" 'build/windows/*.zip build/windows/*.msi build/windows/*.zip.sha256 build/windows/*.msi.sha256 build/windows/shots' \
    "$@"
