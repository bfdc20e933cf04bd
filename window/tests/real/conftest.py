# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Fixtures of the real-program tests, on Linux (linux/) and under Wine
(wine/), each run in a desktop session of its own (see session.sh): the
program, started for a test and ended with it; on Linux its window as a screen
reader finds it; on X11 the X server as a window manager sees it."""

import os
from dataclasses import dataclass

import pytest

import desktop


def pytest_addoption(parser):
    parser.addoption("--numarel", required=True, help="the program to test (numarel.exe runs under Wine)")
    parser.addoption("--qt", help="the version of Qt it runs on (Linux)")
    parser.addoption("--qt-plugins", help="the folder of that Qt's plugins (Linux)")
    parser.addoption("--screenshots", help="a folder to save the README's pictures in")
    parser.addoption(
        "--uiaread", help="the UI Automation client that reads as Windows screen readers do (Wine)"
    )
    parser.addoption("--mingw", help="MinGW-w64's compiler, which builds the DLLs planted beside it (Wine)")
    parser.addoption("--delay-loaded", help="the folder of the .def files of the DLLs it delay-loads (Wine)")
    parser.addoption("--qt-translations", help="a folder of Qt's translations, to plant one (Wine)")


def pytest_configure(config):
    if config.getoption("--qt"):
        desktop.QT = tuple(int(part) for part in config.getoption("--qt").split("."))


@pytest.fixture
def numarel(request):
    """The command that starts the program: numarel.exe under Wine."""
    path = os.path.abspath(request.config.getoption("--numarel"))
    return ["wine", path] if path.endswith(".exe") else [path]


@pytest.fixture
def uiaread_path(request):
    """The UI Automation client that reads as Windows screen readers do (Wine)."""
    path = request.config.getoption("--uiaread")
    if not path:
        pytest.skip("no UI Automation client given (--uiaread)")
    return os.path.abspath(path)


@pytest.fixture
def program(numarel):
    started = desktop.Program(*numarel)
    yield started
    started.stop()


@dataclass
class Window:
    """The program's window and its controls, as a screen reader finds them."""

    app: object
    frame: object
    fields: list
    comprobar: object
    salir: object

    def fill(self, *texts):
        for field, text in zip(self.fields, texts):
            assert desktop.set_text(field, text)

    def texts(self):
        return [desktop.text(field) for field in self.fields]

    def boxes(self):
        return desktop.windows(self.app, desktop.BOX_TITLE)

    def check(self):
        """Presses Comprobar and returns the box it opens."""
        desktop.press(self.comprobar)
        return desktop.window(self.app, desktop.BOX_TITLE)

    def accept(self, box):
        """Closes the box with its Aceptar and waits until it is gone."""
        desktop.press(desktop.find(box, desktop.BUTTON, desktop.BOX_BUTTON))
        desktop.wait_for(lambda: not self.boxes(), "the box to close")


@pytest.fixture
def window(program):
    app = desktop.application(program.pid)
    frame = desktop.window(app, desktop.TITLE)
    # A field is named after its label, as a screen reader announces it.
    fields = [desktop.find(frame, desktop.FIELD, label) for label in desktop.LABELS]
    return Window(
        app,
        frame,
        fields,
        desktop.find(frame, desktop.BUTTON, desktop.COMPROBAR),
        desktop.find(frame, desktop.BUTTON, desktop.SALIR),
    )


@pytest.fixture
def screen(request):
    """On X11: the X server and its windows; where the test starts the program,
    its windows alone (the last test's may not be gone yet)."""
    import x11

    program = request.getfixturevalue("program") if "program" in request.fixturenames else None
    screen = x11.Screen(program.pid if program else None)
    yield screen
    screen.close()


@pytest.fixture
def x(program, window):
    """On X11: the X server, as far as it shows the program's own windows, and
    the window's own X window as `x.window`."""
    import x11

    screen = x11.Screen(program.pid)
    screen.window = screen.find_window(desktop.TITLE)
    screen.focus(screen.window)
    yield screen
    screen.close()
