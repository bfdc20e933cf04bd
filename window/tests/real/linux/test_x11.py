# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The real program on X11, with real keys and clicks, read through the
accessibility bus and from the window properties a window manager reads."""

import pytest

import desktop
import x11

EMOJI = "\U0001f600"

pytestmark = pytest.mark.skipif(not desktop.is_x11(), reason="not an X11 session")


def fields_read(window, *expected):
    desktop.wait_for(lambda: window.texts() == list(expected), f"the fields to read {expected}", 5)


def wait_until_focused(control):
    desktop.wait_for(lambda: desktop.focused(control), f'"{control.name}" to take the focus', 5)


def test_it_maps_with_its_title_size_and_icon(x):
    assert x.size(x.window) == desktop.SIZE
    # No position of its own: the window system places it.
    assert not x.asks_for_position(x.window)
    # It may grow, but not shrink below its controls.
    hints = x.normal_hints(x.window)
    assert (hints.min_width, hints.min_height) == desktop.SIZE
    assert hints.max_width == 0 or hints.max_width > desktop.SIZE[0]
    # Title bars and task switchers show its own icon, drawn for each size they
    # use (a window manager may put a stock icon of one size there). It comes
    # a moment after the window.
    sizes = [(16, 16), (24, 24), (32, 32), (48, 48), (64, 64)]
    desktop.wait_for(lambda: x.icon_sizes(x.window) == sizes, f"the icon at {sizes}", 5)


def test_typing_follows_the_tab_order_and_stops_at_each_maximum(window, x):
    # A digit more than each field takes.
    digits = "012345678901234"
    for i, limit in enumerate(desktop.LIMITS):
        if i:
            x11.key("Tab")
        x11.type_text(digits[: limit + 1])
    fields_read(window, *(digits[:limit] for limit in desktop.LIMITS))
    x11.key("shift+Tab", "shift+Tab", "shift+Tab")
    wait_until_focused(window.fields[0])


def test_it_types_any_text(window, x):
    x11.key("Tab", "Tab", "Tab")
    x11.type_text("A.b-1 x")
    fields_read(window, "", "", "", "A.b-1 x")


def test_comprobar_opens_a_modal_box_that_leaves_the_fields_alone(program, window, x):
    code, said = desktop.CHECKS["wrong"]
    x11.type_text("\t".join(code))
    fields_read(window, *code)

    for _ in range(2):
        x11.click(window.comprobar)
        box = x.find_window(desktop.BOX_TITLE, 5)
        assert x.transient_for(box) == x.window.id
        assert desktop.message(desktop.window(window.app, desktop.BOX_TITLE)) == said
        # Its frame offers closing only.
        assert x.frame_offers(box) == {"minimize": False, "maximize": False, "close": True}
        # Modal: the window under the box takes no click. Events come in order,
        # so once Enter has closed the box, the click has been handled.
        x11.click(window.salir)
        x.focus(box)
        x11.key("Return")
        x.gone(box)
        assert program.running(), "Salir worked behind the box"

    # The click left the focus on Comprobar, where it comes back (without a
    # window manager, once the window has the keyboard again).
    x.focus(x.window)
    wait_until_focused(window.comprobar)
    assert window.texts() == list(code)


# As a window manager does for a modal dialog: a click on the window, Alt+Tab or
# the task bar brings the box back to the front, with the keyboard.
def test_the_box_comes_back_when_its_window_is_activated(window, x):
    if not x.has_window_manager():
        pytest.skip("no window manager to minimise and activate windows")
    box = window.check()
    xbox = x.find_window(desktop.BOX_TITLE, 5)
    x11.xdotool("windowminimize", str(xbox.id))
    x11.xdotool("windowactivate", str(x.window.id))

    def in_front():
        stack = x.stacking()
        return xbox.id in stack and x.window.id in stack and stack.index(xbox.id) > stack.index(x.window.id)

    x.find_window(desktop.BOX_TITLE, 5)
    desktop.wait_for(in_front, "the box to come in front of its window", 5)
    desktop.wait_for(lambda: box.getState().contains(desktop.pyatspi.STATE_ACTIVE), "the box to be active", 5)


@pytest.mark.parametrize(
    "keys", [["Return"], ["KP_Enter"], ["Escape"]], ids=["Enter", "keypad Enter", "Escape"]
)
def test_enter_and_escape_in_a_field_do_nothing(program, window, x, keys):
    x11.type_text("123")
    x11.key(*keys)
    # A key typed after it reaches the field: no box took the keyboard.
    x11.type_text("4")
    fields_read(window, "1234", "", "", "")
    assert not window.boxes()
    assert program.running()


def test_enter_presses_the_focused_button(program, window, x):
    code, said = desktop.CHECKS["right"]
    x11.type_text("\t".join(code) + "\t")
    wait_until_focused(window.comprobar)
    x11.key("Return")
    box = x.find_window(desktop.BOX_TITLE, 5)
    assert desktop.message(desktop.window(window.app, desktop.BOX_TITLE)) == said
    x.focus(box)
    x11.key("Return")
    x.gone(box)

    x.focus(x.window)
    x11.key("Escape", "Tab")
    wait_until_focused(window.salir)
    assert program.running(), "Escape ended the program"
    x11.key("KP_Enter")
    assert program.exit_status() == 0


def test_salir_ends_the_program_with_unchecked_text(program, window, x):
    x11.type_text("12")
    fields_read(window, "12", "", "", "")
    x11.click(window.salir)
    assert program.exit_status() == 0


def test_closing_the_window_ends_the_program(program, window, x):
    x.request_close(x.window)
    assert program.exit_status() == 0


def test_the_controls_stay_in_place_when_the_window_grows(program, window, x):
    def places():
        left, top = desktop.extents(window.frame)[:2]
        controls = [window.comprobar, window.salir, *window.fields]
        return [(cx - left, cy - top, w, h) for cx, cy, w, h in map(desktop.extents, controls)]

    before = places()
    x.resize(x.window, 600, 450)
    desktop.wait_for(lambda: desktop.extents(window.frame)[2:] == (600, 450), "the window to grow", 5)
    assert places() == before

    x11.click(window.comprobar)
    box = x.find_window(desktop.BOX_TITLE, 5)
    x.focus(box)
    x11.key("Return")
    x.gone(box)
    x11.click(window.salir)
    assert program.exit_status() == 0


# The X selection is pasted with Ctrl+Shift+Insert or the middle button. What
# would be cut inside a character is refused whole; either way, the paste is an
# undo step of its own.
@pytest.mark.parametrize("paste", ["ctrl+shift+Insert", "middle button"])
@pytest.mark.parametrize(
    "selection, states",
    [("3", ["1234", "123", "12", ""]), ("3" + EMOJI, ["124", "12", ""])],
    ids=["fits", "cut inside a character"],
)
def test_the_x_selection_pastes_whole_characters_with_its_own_undo_step(window, x, paste, selection, states):
    entidad = window.fields[0]
    x11.own_selection(selection, "primary")
    x11.own_selection("from the clipboard", "clipboard")
    x11.type_text("12")
    fields_read(window, "12", "", "", "")
    if paste == "middle button":
        x11.click(entidad, button=2, at="end")
    else:
        x11.key(paste)
    x11.type_text("4")
    fields_read(window, states[0], "", "", "")
    for state in states[1:]:
        x11.key("ctrl+z")
        fields_read(window, state, "", "", "")
