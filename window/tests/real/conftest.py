# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Fixtures: the real program, started in the session that the test command
runs (see uitools/session.sh), as a screen reader finds it."""

import os
from dataclasses import dataclass

import pytest

import desktop


def pytest_addoption(parser):
    parser.addoption("--numarel", required=True, help="the program to test")
    parser.addoption("--qt", required=True, help="the version of Qt it runs on")
    parser.addoption("--qt-plugins", required=True, help="the folder of that Qt's plugins")


def pytest_configure(config):
    desktop.QT = tuple(int(part) for part in config.getoption("--qt").split("."))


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
        desktop.press(desktop.find(box, desktop.BUTTON, "Aceptar"))
        desktop.wait_for(lambda: not self.boxes(), "the box to close")


@pytest.fixture
def program(request):
    started = desktop.Program(os.path.abspath(request.config.getoption("--numarel")))
    yield started
    started.stop()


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
        desktop.find(frame, desktop.BUTTON, "Comprobar"),
        desktop.find(frame, desktop.BUTTON, "Salir"),
    )


@pytest.fixture
def x(program, window):
    """On X11: the X server, and the window's own X window as `x.window`."""
    import x11

    session = x11.Session(program.pid)
    session.window = session.find_window(desktop.TITLE)
    session.focus(session.window)
    yield session
    session.close()
