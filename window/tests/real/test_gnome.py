# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The real program in GNOME's Wayland session (mutter), where what matters is
what the compositor shows: the box opens centred over its window."""

import os

import pytest

import desktop

pytestmark = pytest.mark.skipif(
    os.environ.get("XDG_CURRENT_DESKTOP") != "GNOME" or "NUMAREL_SESSION_SCREEN" not in os.environ,
    reason="not a GNOME session",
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
    with_window = desktop.screen_shot()
    box = window.check()
    assert desktop.message(box) == "El código de la entidad debe tener 4 dígitos"
    with_box = desktop.screen_shot()

    # Where the window is, its frame and shadow included; and what the box changed.
    wx, wy, ww, wh = desktop.changed_area(empty_screen, with_window)
    bx, by, bw, bh = desktop.changed_area(with_window, with_box)
    assert ww < 400 and wh < 400, "the window's place cannot be told from the screen"
    inside = wx - SLACK <= bx and bx + bw <= wx + ww + SLACK and wy <= by and by + bh <= wy + wh
    assert inside, f"the box ({bw}x{bh}+{bx}+{by}) opened outside its window ({ww}x{wh}+{wx}+{wy})"
    assert abs((bx + bw / 2) - (wx + ww / 2)) <= ww / 6, "the box is not centred on its window"


# GNOME keeps the box as the window's dialog through Xwayland.
def test_it_runs_through_xwayland(window):
    import x11

    session = x11.Session()
    assert session.find_window(desktop.TITLE, timeout=5)
    session.close()


def test_a_platform_the_user_names_wins(request):
    program = desktop.Program(
        os.path.abspath(request.config.getoption("--numarel")), QT_QPA_PLATFORM="wayland"
    )
    try:
        app = desktop.application(program.pid)
        desktop.window(app, desktop.TITLE)
        import x11

        session = x11.Session()
        assert not session.windows_titled(desktop.TITLE)
        session.close()
    finally:
        program.stop()
