# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The Windows program under Wine, in the X11 session that the test command
runs (see uitools/session.sh): a real window, found by its title, driven with
real keys (xdotool), and read as a user reads it: its title and size, and what
the box says, which Ctrl+C copies from a Windows message box. Wine's windows
are not on the accessibility bus."""

import os
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "real"))

import desktop  # noqa: E402
import x11  # noqa: E402


def pytest_addoption(parser):
    parser.addoption("--numarel", required=True, help="numarel.exe")
    parser.addoption("--screenshots", help="a folder to save the README's pictures in")


@pytest.fixture(scope="session", autouse=True)
def dialog_font():
    """Windows draws dialogs and message boxes in "MS Shell Dlg", which stands
    for Tahoma or Segoe UI there. Debian's Wine finds neither and falls back to
    a serif (C059): a sans of the same widths stands in, as on Windows."""
    key = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"
    for name in ("MS Shell Dlg", "MS Shell Dlg 2"):
        subprocess.run(
            ["wine", "reg", "add", key, "/v", name, "/d", "Liberation Sans", "/f"],
            check=True,
            capture_output=True,
        )


@pytest.fixture
def screen():
    session = x11.Session()
    yield session
    session.close()


@pytest.fixture
def program(request):
    started = desktop.Program("wine", os.path.abspath(request.config.getoption("--numarel")))
    yield started
    started.stop()
