#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Starts a command that should show a window titled TITLE on the X display of
# the session (session.sh), waits for that window (a new machine's first build
# and start may take minutes), then ends the command: it fails where the
# command ends first or no such window comes.
#     shows-window.sh TITLE COMMAND [ARG...]
set -euo pipefail

title=$1
shift
"$@" >/dev/null &
command=$!
for _ in $(seq 6000); do
    if xwininfo -root -tree | grep -qF "\"$title\""; then
        kill "$command"
        wait "$command" 2>/dev/null || true
        exit 0
    fi
    if ! kill -0 "$command" 2>/dev/null; then
        wait "$command" && status=0 || status=$?
        echo "shows-window.sh: $* ended (status $status) and showed no window \"$title\"" >&2
        exit 1
    fi
    sleep 0.1
done
kill "$command"
echo "shows-window.sh: $* showed no window \"$title\" within ten minutes" >&2
exit 1
