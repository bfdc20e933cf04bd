# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Started where there is no display to open (over ssh without X forwarding,
say), the program says so in one line and ends with status 1."""

import os
import subprocess

import pytest

NO_DISPLAY = "ni DISPLAY ni WAYLAND_DISPLAY llevan a una sesión gráfica en marcha"
LINE = f"numarel: no se puede abrir la pantalla: {NO_DISPLAY}\n"


@pytest.mark.parametrize(
    "display",
    [{}, {"DISPLAY": ":97"}, {"WAYLAND_DISPLAY": "wayland-97", "XDG_SESSION_TYPE": "wayland"}],
    ids=["no display", "a dead X display", "a dead Wayland display"],
)
def test_it_says_there_is_no_display_and_ends(request, tmp_path, display):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(display, XDG_RUNTIME_DIR=str(tmp_path))
    started = subprocess.run(
        [os.path.abspath(request.config.getoption("--numarel"))],
        env=env,
        capture_output=True,
        text=True,
        timeout=30,
    )
    assert (started.returncode, started.stderr, started.stdout) == (1, LINE, "")
