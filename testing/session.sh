#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Runs a command in a desktop session of its own, as users meet the program:
#
#     session.sh x11|openbox|wayland|gnome COMMAND [ARGS...]
#
#   x11      a bare X server (Xvfb)
#   openbox  the same with the openbox window manager
#   wayland  weston's headless compositor with its pixman renderer, and no X
#            display to fall back on; Qt chooses Wayland itself, as on KDE
#   gnome    GNOME's compositor, mutter, on Wayland with its Xwayland, as a GNOME
#            session starts programs (XDG_SESSION_TYPE=wayland,
#            XDG_CURRENT_DESKTOP=GNOME); it draws into an X server of its own,
#            named in NUMAREL_SESSION_SCREEN, whose screen shows what mutter shows
#
# Each session has a private D-Bus session bus with the accessibility bus switched
# on, as a screen reader switches it on (NUMAREL_SESSION_ACCESSIBILITY=off leaves
# it off), and a runtime folder of its own. The screen is 1024 x 768 at 96 dpi.
# Compositors draw no animations, as with the desktops' "reduce motion" setting:
# a window is drawn at once where it ends, so what a test sees of the screen
# does not depend on how fast the machine draws. Everything it starts ends with it.
set -euo pipefail

kind=$1
shift

runtime=$(mktemp -d "${TMPDIR:-/tmp}/numarel-session.XXXXXX")
chmod 700 "$runtime"
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap finish EXIT

export XDG_RUNTIME_DIR=$runtime
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM
unset XDG_SESSION_TYPE XDG_CURRENT_DESKTOP NUMAREL_SESSION_SCREEN

# Waits for a condition. The deadline guards against a hang, not a slow start:
# a new machine, its disk cold and its cores busy, can take many seconds.
waitFor() {
    for _ in $(seq 1200); do
        if eval "$1"; then return 0; fi
        sleep 0.05
    done
    echo "session.sh: gave up waiting for: $1" >&2
    return 1
}

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$runtime/bus" 2>"$runtime/dbus.log" &
pids+=($!)
waitFor '[ -s "$runtime/bus" ]'
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$runtime/bus")
export DBUS_SESSION_BUS_ADDRESS
[ "${NUMAREL_SESSION_ACCESSIBILITY:-on}" = off ] || gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null

case $kind in
x11 | openbox)
    Xvfb -displayfd 4 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset 4>"$runtime/display" 2>"$runtime/xvfb.log" &
    pids+=($!)
    waitFor '[ -s "$runtime/display" ]'
    export DISPLAY=":$(head -n 1 "$runtime/display")"
    export XDG_SESSION_TYPE=x11
    if [ "$kind" = openbox ]; then
        openbox --sm-disable >"$runtime/openbox.log" 2>&1 &
        pids+=($!)
        # The window manager is up once it has named itself on the root window.
        waitFor 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
    fi
    ;;
wayland)
    export WAYLAND_DISPLAY=wayland-numarel
    # --debug lets weston-screenshooter take the screen.
    weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --idle-time=0 \
        --config="$(dirname "$(readlink -f "$0")")/weston.ini" \
        --socket="$WAYLAND_DISPLAY" --debug >"$runtime/weston.log" 2>&1 &
    pids+=($!)
    waitFor '[ -S "$runtime/$WAYLAND_DISPLAY" ]'
    export XDG_SESSION_TYPE=wayland
    ;;
gnome)
    Xvfb -displayfd 4 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset 4>"$runtime/display" 2>"$runtime/xvfb.log" &
    pids+=($!)
    waitFor '[ -s "$runtime/display" ]'
    export NUMAREL_SESSION_SCREEN=":$(head -n 1 "$runtime/display")"
    # mutter's own plugin animates a window as it maps, unless told not to.
    DISPLAY=$NUMAREL_SESSION_SCREEN MUTTER_DEBUG_DISABLE_ANIMATIONS=1 \
        mutter --wayland --nested --wayland-display=wayland-numarel >"$runtime/mutter.log" 2>&1 &
    pids+=($!)
    # mutter names its Xwayland display once it is up.
    waitFor 'grep -q "Using public X11 display" "$runtime/mutter.log"'
    export DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$runtime/mutter.log")
    waitFor 'ls "$runtime"/.mutter-Xwaylandauth.* >/dev/null 2>&1'
    XAUTHORITY=$(find "$runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
    export XAUTHORITY
    export WAYLAND_DISPLAY=wayland-numarel
    waitFor '[ -S "$runtime/$WAYLAND_DISPLAY" ]'
    export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
    ;;
*)
    echo "usage: $0 x11|openbox|wayland|gnome COMMAND [ARGS...]" >&2
    exit 2
    ;;
esac

"$@"
