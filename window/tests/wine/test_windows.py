# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""numarel.exe under Wine does what the program does on Linux, seen from outside."""

import os
import subprocess

import pytest

from conftest import BOX_TITLE, TITLE, wait_for, xdotool

SEPARATOR = "---------------------------"


def key(*keys):
    xdotool("key", "--delay", "40", *keys)


def type_code(*parts):
    """Types the four parts from the first field on, Tab between them, and
    moves on to Comprobar."""
    for part in parts:
        if part:
            xdotool("type", "--delay", "40", part)
        key("Tab")


def clipboard():
    copied = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True)
    return copied.stdout.replace("\r\n", "\n") if copied.returncode == 0 else ""


def box_says(screen):
    """What the box that is up says, as Ctrl+C copies it from a Windows message
    box: its title, its message and its buttons, between separators."""
    screen.activate(screen.window(BOX_TITLE))
    # Another program holds the clipboard, empty, until the box takes it.
    subprocess.run(["xclip", "-selection", "clipboard"], input=b"", check=True)
    key("ctrl+c")
    text = wait_for(lambda: SEPARATOR in clipboard() and clipboard(), "the box's text on the clipboard")
    return [part.strip() for part in text.split(SEPARATOR) if part.strip()]


def shot(window, path):
    """Saves the window, with its frame, as a PNG once two shots agree."""
    command = ["import", "-frame", "-window", str(window.id), "png:-"]
    last = [None]

    def settled():
        png = subprocess.run(command, check=True, capture_output=True).stdout
        same, last[0] = png == last[0], png
        return png if same else None

    with open(path, "wb") as f:
        f.write(wait_for(settled, "the window to be drawn"))


def test_it_opens_its_window_with_its_title_and_size(program, screen):
    window = screen.window(TITLE)
    assert screen.size(window) == (296, 254)


@pytest.mark.parametrize(
    "code, said",
    [
        (("1234", "5678", "01", "0123456789"), "Cuenta bancaria correcta"),
        (("1234", "5678", "10", "0123456789"), "Cuenta bancaria incorrecta: 01"),
        (("1234", "56b8", "01", "0123456789"), "El código de la oficina debe tener 4 dígitos"),
        (("", "", "", ""), "El código de la entidad debe tener 4 dígitos"),
    ],
    ids=["right", "wrong", "malformed", "empty"],
)
def test_comprobar_says_what_the_check_found(program, screen, code, said):
    screen.activate(screen.window(TITLE))
    type_code(*code)
    key("Return")  # on Comprobar
    assert box_says(screen) == [BOX_TITLE, said, "Aceptar"]
    key("Return")  # on Aceptar
    wait_for(lambda: not screen.shown(BOX_TITLE), "the box to close")
    # The window goes on: a second check says the same.
    screen.activate(screen.window(TITLE))
    key("Return")
    assert box_says(screen) == [BOX_TITLE, said, "Aceptar"]
    key("Escape")
    wait_for(lambda: not screen.shown(BOX_TITLE), "the box to close")


def test_salir_ends_the_program(program, screen):
    screen.activate(screen.window(TITLE))
    type_code("12", "", "x", "")
    key("Tab", "Return")  # on Salir
    assert program.exit_status() == 0


def test_screenshots(request, program, screen):
    folder = request.config.getoption("--screenshots")
    if not folder:
        pytest.skip("no folder for screenshots given")
    window = screen.window(TITLE)
    screen.activate(window)
    type_code("2100", "0418", "45", "0200051332")
    shot(window, os.path.join(folder, "windows.png"))
    key("Return")
    shot(screen.window(BOX_TITLE), os.path.join(folder, "windows-message.png"))
    key("Return")
