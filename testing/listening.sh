#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Runs a command while Orca, the screen reader, listens as a blind user's does:
#
#     listening.sh COMMAND [ARGS...]
#
# in a desktop session (run it inside session.sh), in Spanish, its speech going
# through speech-dispatcher and espeak-ng to a sound device that plays nothing.
# Orca's debug log says what it speaks; the command finds it in
# NUMAREL_ORCA_LOG (a line of it as soon as it is written) and Orca's major
# version in NUMAREL_ORCA_VERSION. The command and Orca share a home folder of
# their own, with the user's Spanish locale.
#
# Orca runs once for each user. Beside another listening.sh (another checkout
# tested at the same time) this waits its turn, up to five minutes;
# beside any other Orca of the same user (the user's own) it refuses to run, and
# says so. It starts Orca without --replace, which would end every Orca of the
# user. Orca, and the speech-dispatcher it starts, end with the command.
set -euo pipefail

home=$(mktemp -d "${TMPDIR:-/tmp}/numarel-listening.XXXXXX")
orca=
finish() {
    if [ -n "$orca" ] && kill "$orca" 2>/dev/null; then
        # Orca tells speech-dispatcher that it goes; one that does not end is
        # ended, and waited for: gone, not left for the next to find.
        for _ in $(seq 100); do [ "$(state "$orca")" != Z ] && kill -0 "$orca" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$orca" 2>/dev/null || true
        wait "$orca" 2>/dev/null || true
    fi
    local server=${XDG_RUNTIME_DIR:-/nonexistent}/speech-dispatcher/pid/speech-dispatcher.pid
    if [ -s "$server" ]; then kill "$(cat "$server")" 2>/dev/null || true; fi
    rm -rf "$home"
}
trap finish EXIT

# A process's state (Z: ended, and not yet waited for).
state() { awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null || echo gone; }
# Another Orca of this user, by its process number: one that a listening.sh
# started (its parent runs this script) ends on its own, and its turn is waited
# for; any other is the user's. One that has ended is none.
others() {
    local pid
    for pid in $(pgrep -u "$(id -u)" -x orca || true); do
        [ "$(state "$pid")" = Z ] || echo "$pid"
    done
}
ours() {
    local parent
    parent=$(awk '/^PPid:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 0
    tr '\0' ' ' <"/proc/$parent/cmdline" 2>/dev/null | grep -q '/listening\.sh ' || [ ! -e "/proc/$1" ]
}
# The turn is taken with a lock that every listening.sh of this user takes
# (another checkout's among them): two that looked for each other's Orca at the
# same moment would each find none, and start theirs, and the later Orca would
# refuse to run beside the first. Orca and the command do not hold it.
exec {turn}>"/tmp/numarel-listening-$(id -u).lock"
if ! flock -w 300 "$turn"; then
    echo "listening.sh: another listening test's Orca did not end within five minutes" >&2
    exit 1
fi
for _ in $(seq 300); do
    waiting=
    for pid in $(others); do
        if ours "$pid"; then waiting=yes; else
            echo "listening.sh: this user runs Orca already (process $pid), and Orca runs once for each user: end it to listen" >&2
            exit 1
        fi
    done
    [ -n "$waiting" ] || break
    sleep 1
done
if [ -n "$(others)" ]; then
    echo "listening.sh: another listening test's Orca did not end within five minutes" >&2
    exit 1
fi

export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share
export LANG=es_ES.UTF-8 LANGUAGE=es LC_ALL=es_ES.UTF-8
# Sound to ALSA's null device, and speech-dispatcher through ALSA to it.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$home/.asoundrc"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$home/orca"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'EOF'
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "es"
EOF
# Orca runs the user's customizations as it starts: they make its log
# line-buffered, so that a test reads each line as soon as Orca has written it.
cat >"$home/orca/orca-customizations.py" <<'EOF'
from orca import debug
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
EOF
export NUMAREL_ORCA_LOG=$home/orca.log
NUMAREL_ORCA_VERSION=$(orca --version | grep -o '[0-9][0-9]*' | head -n 1)
export NUMAREL_ORCA_VERSION
orca --debug-file "$NUMAREL_ORCA_LOG" --user-prefs "$home/orca" </dev/null >"$home/orca.out" 2>&1 {turn}>&- &
orca=$!
# It is listening once it has said so (Orca 43 writes no blank before the
# utterance's voice, 48 does).
for _ in $(seq 600); do
    if grep -q "SPEECH OUTPUT: 'Lector de pantalla activado.'" "$NUMAREL_ORCA_LOG" 2>/dev/null; then break; fi
    if ! kill -0 "$orca" 2>/dev/null; then
        echo "listening.sh: Orca ended as it started: $(cat "$home/orca.out")" >&2
        exit 1
    fi
    sleep 0.1
done
grep -q "SPEECH OUTPUT: 'Lector de pantalla activado.'" "$NUMAREL_ORCA_LOG" || {
    echo "listening.sh: Orca did not say that it is listening within a minute" >&2
    exit 1
}

status=0
"$@" {turn}>&- || status=$?
exit "$status"
