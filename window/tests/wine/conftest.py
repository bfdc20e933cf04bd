# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The Windows program under Wine, in the X11 session that the test command
runs (see uitools/session.sh): a real window, found by its title, driven with
real keys (xdotool), and read as a user reads it: its title and size, and what
the box says, which Ctrl+C copies from a Windows message box."""

import os
import subprocess
import time

import pytest
from Xlib import X, display

TITLE = " Cuenta bancaria"
BOX_TITLE = "Numarel"


def pytest_addoption(parser):
    parser.addoption("--numarel", required=True, help="numarel.exe")
    parser.addoption("--screenshots", help="a folder to save the README's pictures in")


def wait_for(condition, what, timeout=30.0):
    """Returns condition()'s first true value; fails if none comes in time."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"gave up waiting for {what}")
        time.sleep(0.05)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


class Screen:
    """The X server and the program's windows on it."""

    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root

    def close(self):
        self.display.close()

    def _windows(self, parent):
        for child in parent.query_tree().children:
            yield child
            yield from self._windows(child)

    def _title(self, window):
        name = window.get_full_text_property(
            self.display.intern_atom("_NET_WM_NAME"), self.display.intern_atom("UTF8_STRING")
        )
        return name if name is not None else window.get_wm_name()

    def shown(self, title):
        """The viewable windows with exactly this title."""
        found = []
        for window in self._windows(self.root):
            try:
                if self._title(window) == title and window.get_attributes().map_state == X.IsViewable:
                    found.append(window)
            except Exception:  # a window that went away on the way
                continue
        return found

    def window(self, title, timeout=30.0):
        return wait_for(lambda: next(iter(self.shown(title)), None), f'a window titled "{title}"', timeout)

    def size(self, window):
        geometry = window.get_geometry()
        return geometry.width, geometry.height

    def activate(self, window):
        xdotool("windowactivate", "--sync", str(window.id))


class Program:
    """numarel.exe, started for one test and ended with it."""

    def __init__(self, exe):
        self.process = subprocess.Popen(["wine", exe])

    def running(self):
        return self.process.poll() is None

    def exit_status(self, timeout=30.0):
        return self.process.wait(timeout)

    def stop(self):
        if self.running():
            self.process.kill()
        self.process.wait()


@pytest.fixture
def screen():
    session = Screen()
    yield session
    session.close()


@pytest.fixture
def program(request):
    started = Program(os.path.abspath(request.config.getoption("--numarel")))
    yield started
    started.stop()
