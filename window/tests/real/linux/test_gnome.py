# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The real program in GNOME's Wayland screen (mutter), where what matters is
what the compositor shows: the box opens centred over its window."""

import os
import re

import pytest

import desktop

pytestmark = pytest.mark.skipif(
    os.environ.get("XDG_CURRENT_DESKTOP") != "GNOME" or "NUMAREL_SESSION_SCREEN" not in os.environ,
    reason="not a GNOME screen",
)


@pytest.fixture
def empty_screen():
    """The screen before the program starts, once the compositor has drawn it."""
    return desktop.drawn_screen()


# Frames and shadows differ between a resizable window and its dialog (GNOME
# draws a focused window's shadow larger), and the box may be a little wider
# than its window: it may stand out that much on either side.
SLACK = 24


def test_the_box_opens_centred_over_its_window(empty_screen, window):
    # Judged from what the compositor shows in the end: the window drawn whole
    # and active, then the box drawn whole over it and active in its turn.
    with_window = desktop.screen_showing(empty_screen, window.frame, "the compositor to draw the window")
    box = window.check()
    assert desktop.message(box) == "El código de la entidad debe tener 4 dígitos"
    with_box = desktop.screen_showing(with_window, box, "the compositor to draw the box")

    # Where the window is, its frame and shadow included; and what the box changed.
    wx, wy, ww, wh = desktop.changed_area(empty_screen, with_window)
    bx, by, bw, bh = desktop.changed_area(with_window, with_box)
    assert ww < 400 and wh < 400, "the window's place cannot be told from the screen"
    inside = wx - SLACK <= bx and bx + bw <= wx + ww + SLACK and wy <= by and by + bh <= wy + wh
    assert inside, f"the box ({bw}x{bh}+{bx}+{by}) opened outside its window ({ww}x{wh}+{wx}+{wy})"
    assert abs((bx + bw / 2) - (wx + ww / 2)) <= ww / 6, "the box is not centred on its window"


def on_x11(program):
    """Whether the program's window is an X window (through Xwayland): its
    window is up on the accessibility bus by then."""
    import x11

    desktop.window(desktop.application(program.pid), desktop.TITLE)
    screen = x11.Screen(program.pid)
    try:
        return bool(screen.windows_titled(desktop.TITLE))
    finally:
        screen.close()


# A Qt that cannot tell GNOME that the box is a modal dialog goes through
# Xwayland, where GNOME keeps the box as its window's dialog; a later one, or
# any Qt where Xwayland does not answer, speaks Wayland, and says nothing of
# the X11 it did not reach. A platform the user names wins.
@pytest.mark.parametrize(
    "environment, xwayland",
    [
        ({}, "before 6.8"),
        ({"DISPLAY": ":97"}, "never"),
        ({"QT_QPA_PLATFORM": "wayland"}, "never"),
    ],
    ids=["Xwayland up", "Xwayland dead", "Wayland named"],
)
def test_it_runs_where_gnome_keeps_its_box(request, environment, xwayland):
    program = desktop.Program(os.path.abspath(request.config.getoption("--numarel")), **environment)
    try:
        assert on_x11(program) == (xwayland == "before 6.8" and desktop.QT < (6, 8))
        assert program.stderr() == ""
    finally:
        program.stop()


# From Qt 6.8 on, the box is the compositor's modal dialog on Wayland itself:
# Qt says so through xdg_dialog_v1, which mutter offers from GNOME 47 on.
@pytest.mark.skipif(desktop.QT < (6, 8), reason="Qt cannot say that the box is a modal dialog")
def test_it_tells_gnome_that_the_box_is_a_modal_dialog(request):
    program = desktop.Program(os.path.abspath(request.config.getoption("--numarel")), WAYLAND_DEBUG="client")
    try:
        app = desktop.application(program.pid)
        window = desktop.window(app, desktop.TITLE)
        desktop.press(desktop.find(window, desktop.BUTTON, desktop.COMPROBAR))
        desktop.window(app, desktop.BOX_TITLE)
        sent = re.compile(r"xdg_dialog_v1[@#]\d+\.set_modal\(\)")
        desktop.wait_for(lambda: sent.search(program.stderr()), "Qt to make the box a modal dialog")
    finally:
        program.stop()
