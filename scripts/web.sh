#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Makes the web page, from any Debian: the account check compiled to
# WebAssembly with the Emscripten of one Debian release, the one below, whose
# system libraries come built (on a machine of that release here, on any other
# in a root of that release, scripts/in-debian.sh), tested in that release's
# browsers. The page is brought back to build/web/page, with its zip and the
# zip's sum in build/web. Given a command (a program and its arguments), runs
# that instead, in the same place: scripts/web.sh scripts/reproducible.sh web,
# say.
#     scripts/web.sh [COMMAND [ARG...]]
set -euo pipefail
cd "$(dirname "$0")/.."

# The Debian release whose Emscripten builds the page.
web_release=13

[ $# -gt 0 ] || set -- scripts/workflow.sh web
. scripts/functions.sh
on_release "$web_release" 'build/web/page build/web/shots build/web/*.zip build/web/*.zip.sha256' "$@"
