# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""numarel.exe under Wine does what the program does on Linux, seen from outside."""

import os
import subprocess

import pytest

import desktop
from desktop import BOX_TITLE, TITLE, wait_for
from x11 import key, xdotool

SEPARATOR = "---------------------------"
# Wine starts more slowly than a Linux program.
TIMEOUT = 30


def image(window, frame=False, kind="ppm"):
    """The window as it is drawn, with its frame or without."""
    # Given a window that has gone, import waits for a click on another one.
    window.get_attributes()
    command = ["import", *(["-frame"] if frame else []), "-window", str(window.id), f"{kind}:-"]
    return subprocess.run(command, check=True, capture_output=True, timeout=TIMEOUT).stdout


def activate(window):
    """Brings the window to the front with the keyboard, once Wine and Qt have
    drawn it: keys typed before then can be lost."""
    desktop.drawn(lambda: image(window), "Wine and Qt to draw the window")

    # Asked again until the window manager has done it: xdotool's own --sync
    # waits without end where a request goes unanswered.
    def active():
        xdotool("windowactivate", str(window.id))
        now = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True, timeout=TIMEOUT)
        return now.stdout.strip() == str(window.id)

    wait_for(active, "the window to be active", TIMEOUT)


def type_code(*parts):
    """Types the four parts from the first field on, Tab between them, and
    moves on to Comprobar."""
    for part in parts:
        if part:
            xdotool("type", "--delay", "40", part)
        key("Tab")


def clipboard():
    """What the clipboard holds; nothing while its owner does not answer (xclip
    would wait for it without end), to be asked again."""
    try:
        copied = subprocess.run(
            ["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True, timeout=5
        )
    except subprocess.TimeoutExpired:
        return ""
    return copied.stdout.replace("\r\n", "\n") if copied.returncode == 0 else ""


def box_says(screen):
    """The box that is up, and what it says, as Ctrl+C copies a Windows message
    box: its title, its message and its buttons, between separators."""
    box = screen.find_window(BOX_TITLE, TIMEOUT)
    activate(box)
    # Another program holds the clipboard, empty, until the box takes it.
    subprocess.run(["xclip", "-selection", "clipboard"], input=b"", check=True)
    key("ctrl+c")
    text = wait_for(lambda: SEPARATOR in clipboard() and clipboard(), "the box's text on the clipboard")
    return box, [part.strip() for part in text.split(SEPARATOR) if part.strip()]


def test_it_opens_its_window_with_its_title_and_size(program, screen):
    window = screen.find_window(TITLE, TIMEOUT)
    assert screen.size(window) == desktop.SIZE


@pytest.mark.parametrize("code, said", desktop.CHECKS.values(), ids=desktop.CHECKS.keys())
def test_comprobar_says_what_the_check_found(program, screen, code, said):
    activate(screen.find_window(TITLE, TIMEOUT))
    type_code(*code)
    key("Return")  # on Comprobar
    box, says = box_says(screen)
    assert says == [BOX_TITLE, said, desktop.BOX_BUTTON]
    key("Return")  # on Aceptar
    screen.gone(box, TIMEOUT)
    # The fields keep what was typed: a second check says the same.
    activate(screen.find_window(TITLE, TIMEOUT))
    key("Return")
    box, says = box_says(screen)
    assert says == [BOX_TITLE, said, desktop.BOX_BUTTON]
    key("Escape")
    screen.gone(box, TIMEOUT)


def test_it_says_which_platform_qt_could_not_start(numarel, screen):
    """Where Qt cannot start, a Windows program has no console to write to: Qt
    says so in a box of its own, and once that is closed the program says why
    in its own language and ends with status 1. On Windows nothing names an X11
    or Wayland display."""
    started = subprocess.Popen(
        numarel,
        env={**os.environ, "WINEQT_QPA_PLATFORM": "nonesuch"},
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
    )
    try:
        # Qt's box, titled with the program's name; it has no text to copy.
        activate(screen.find_window("numarel", TIMEOUT))
        key("Return")
        _, stderr = started.communicate(timeout=TIMEOUT)
    finally:
        started.kill()
        started.communicate()
    # Written in the system's ANSI code page, as Windows programs write bytes:
    # Western European (1252) in this Wine folder, as on Spanish Windows.
    stderr = stderr.decode("cp1252")
    said = [line.rstrip("\r") for line in stderr.splitlines()]
    assert started.returncode == 1, stderr
    assert "numarel: no se puede abrir la ventana: no existe la plataforma gráfica «nonesuch» de Qt" in said
    assert any(line.startswith('Could not find the Qt platform plugin "nonesuch"') for line in said), stderr
    assert "DISPLAY" not in stderr


def test_salir_ends_the_program(program, screen):
    activate(screen.find_window(TITLE, TIMEOUT))
    type_code("12", "", "x", "")
    key("Tab", "Return")  # on Salir
    assert program.exit_status(TIMEOUT) == 0


def shot(window, path):
    """Saves the window, frame and all, once two shots in a row agree."""
    with open(path, "wb") as f:
        f.write(desktop.settled(lambda: image(window, frame=True, kind="png")))


PERSONALIZE = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"


@pytest.fixture
def windows11(request):
    """Wine reports Windows 11, in the app theme the test names, until the test ends."""
    if not request.config.getoption("--screenshots"):
        pytest.skip("no folder for the README's pictures given")
    light = "1" if request.param == "light" else "0"
    subprocess.run(
        ["wine", "reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", "win11", "/f"], check=True
    )
    subprocess.run(
        ["wine", "reg", "add", PERSONALIZE, "/v", "AppsUseLightTheme", "/t", "REG_DWORD", "/d", light, "/f"],
        check=True,
    )
    yield request.param
    subprocess.run(["wine", "reg", "delete", r"HKCU\Software\Wine", "/v", "Version", "/f"], check=True)
    subprocess.run(["wine", "reg", "delete", PERSONALIZE, "/v", "AppsUseLightTheme", "/f"], check=True)


@pytest.mark.parametrize("windows11", ["light", "dark"], indirect=True)
def test_screenshots(request, windows11, program, screen):
    folder = request.config.getoption("--screenshots")
    suffix = "" if windows11 == "light" else "-dark"
    window = screen.find_window(TITLE, TIMEOUT)
    activate(window)
    type_code("2100", "0418", "45", "0200051332")
    shot(window, os.path.join(folder, f"windows{suffix}.png"))
    key("Return")
    shot(screen.find_window(BOX_TITLE, TIMEOUT), os.path.join(folder, f"windows{suffix}-message.png"))
    key("Return")
