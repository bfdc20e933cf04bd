# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The real program as a screen reader meets it, on X11 and Wayland alike: found,
read and driven through the accessibility bus."""

import pytest

import desktop


def test_the_window_has_its_caption_and_size(window):
    assert window.frame.name == desktop.TITLE
    # Judged once the compositor has given it its size: a window first shown
    # can be reported smaller for a moment.
    desktop.wait_for(
        lambda: desktop.extents(window.frame)[2:] == desktop.SIZE, f"the window to be {desktop.SIZE}"
    )


@pytest.mark.parametrize("code, said", desktop.CHECKS.values(), ids=desktop.CHECKS.keys())
def test_the_box_says_what_the_check_found(window, code, said):
    window.fill(*code)
    # A second check says the same again.
    for _ in range(2):
        box = window.check()
        assert desktop.message(box) == said
        assert box.getRole() in desktop.BOX
        # Wide enough for its caption where Qt draws the frame (Wayland), once
        # laid out: a box just shown can be reported at its first, small size.
        desktop.wait_for(
            lambda: desktop.extents(box)[2] >= desktop.SIZE[0], "the box to be as wide as the window"
        )
        assert len(window.boxes()) == 1
        window.accept(box)
    assert window.texts() == list(code)


# A screen reader's press reaches a button past the box's modality: neither
# button may act while the box is up.
def test_the_buttons_wait_while_the_box_is_up(program, window):
    window.fill(*desktop.CHECKS["right"][0])
    box = window.check()

    desktop.press(window.comprobar)
    desktop.press(window.salir)
    # Qt animates a press: Aceptar's, pressed last, lands after the other two.
    desktop.press(desktop.find(box, desktop.BUTTON, desktop.BOX_BUTTON))
    desktop.wait_for(lambda: not program.running() or box not in window.boxes(), "the box to close")

    assert not window.boxes(), "a second box opened"
    # The program goes on: another check opens its box.
    window.accept(window.check())
    assert program.running(), "Salir ended the program under the box"


def test_salir_ends_the_program_with_unchecked_text(program, window):
    window.fill("12", "", "x", "")
    assert desktop.press_to_end(window.salir, program) == 0
