# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The test command's verdict, sourced: one part of the command runs in the
# background, in a process group of its own, while the rest runs here. However
# the whole ends (a failure, Ctrl-C or another stop, success), the background
# is ended if it still runs, its lines are printed once, after the rest's, and
# the command ends with the status of what ended it: success only where both
# parts succeeded, which its last line then says (scripts/tests/test_verdict.py).
#     beside BACKGROUND FOREGROUND     (the names of two functions)

beside() {
    local background=$1 foreground=$2
    _beside_log=$(mktemp)
    # Stopped by a signal, the command ends as a failure, the background with it.
    trap 'exit 130' INT
    trap 'exit 143' TERM
    set -m # the background in a process group of its own, which can be ended whole
    ("$background") </dev/null >"$_beside_log" 2>&1 &
    _beside_pid=$!
    set +m
    trap _beside_finish EXIT
    "$foreground"
    echo "== waiting for the background (at ${SECONDS} s)"
    wait "$_beside_pid"
}

_beside_finish() {
    local status=$?
    if kill -- -"$_beside_pid" 2>/dev/null; then wait "$_beside_pid" 2>/dev/null || true; fi
    echo "== the background's own lines:"
    cat "$_beside_log"
    rm -f "$_beside_log"
    [ "$status" -ne 0 ] || echo "Every test passed, in ${SECONDS} s"
    exit "$status"
}
