# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Where its window cannot open, the program says why in one line and ends
with status 1: for want of a display (over ssh without X forwarding, say), in
that line alone; for any other cause, followed by what Qt said of it."""

import os
import re
import shutil
import subprocess

import pytest

NO_DISPLAY = "numarel: no se puede abrir la pantalla: "
NO_WINDOW = "numarel: no se puede abrir la ventana: "
NEITHER = f"{NO_DISPLAY}ni DISPLAY ni WAYLAND_DISPLAY llevan a una sesión gráfica en marcha\n"
QT_GAVE_UP = "This application failed to start because no Qt platform plugin could be initialized."


def session(**changes):
    """The session's environment with these changes (None: unset)."""
    environment = {**os.environ, "QT_MESSAGE_PATTERN": None, **changes}
    return {k: v for k, v in environment.items() if v is not None}


def without_displays(**changes):
    """No display, in no desktop's session: the same whichever session the test runs in."""
    unset = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP")
    return session(**{**dict.fromkeys(unset), **changes})


def with_plugins_that_cannot_load(request, folder):
    """A copy of the program beside a Qt configuration of its own, whose X11
    and Wayland plugins are there but need a library that is not (as Qt's X11
    plugin needs xcb-cursor from Qt 6.5 on)."""
    plugins = folder / "plugins" / "platforms"
    plugins.mkdir(parents=True)
    for plugin in ("libqxcb.so", "libqwayland-generic.so"):
        shutil.copy(os.path.join(request.config.getoption("--qt-plugins"), "platforms", plugin), plugins)
        subprocess.run(["patchelf", "--add-needed", "libnumarel-absent.so.0", plugins / plugin], check=True)
    (folder / "qt.conf").write_text("[Paths]\nPlugins = plugins\n")
    return str(shutil.copy(os.path.abspath(request.config.getoption("--numarel")), folder))


# Each way to fail: the environment, then the line that says why, then whether
# Qt's own lines follow it, which name the cause where it is not the display.
WAYS = {
    "no display variable": (without_displays(), NEITHER, False),
    "a dead DISPLAY": (without_displays(DISPLAY=":97"), NEITHER, False),
    "a dead WAYLAND_DISPLAY": (
        without_displays(WAYLAND_DISPLAY="wayland-97", XDG_SESSION_TYPE="wayland"),
        NEITHER,
        False,
    ),
    "a platform that does not exist, with a live display": (
        session(QT_QPA_PLATFORM="nonesuch"),
        f"{NO_WINDOW}no existe la plataforma gráfica «nonesuch» de Qt\n",
        'Could not find the Qt platform plugin "nonesuch"',
    ),
    "a plugin that is there but cannot load": (
        session(),
        f"{NO_WINDOW}no se puede cargar la plataforma gráfica «(xcb|wayland)» de Qt\n",
        r'Could not load the Qt platform plugin "(xcb|wayland)"',
    ),
    "X11 named, its display dead": (
        session(
            QT_QPA_PLATFORM="xcb",
            DISPLAY=":97",
            WAYLAND_DISPLAY=os.environ.get("WAYLAND_DISPLAY", "wayland-0"),
        ),
        f"{NO_DISPLAY}DISPLAY no lleva a una sesión gráfica en marcha\n",
        False,
    ),
    "Wayland named, its display dead": (
        session(
            QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY="wayland-97", DISPLAY=os.environ.get("DISPLAY", ":0")
        ),
        f"{NO_DISPLAY}WAYLAND_DISPLAY no lleva a una sesión gráfica en marcha\n",
        False,
    ),
}


@pytest.mark.parametrize("way", WAYS)
def test_it_says_why_it_cannot_open_its_window_and_ends(request, tmp_path, way):
    environment, line, qt_says = WAYS[way]
    program = os.path.abspath(request.config.getoption("--numarel"))
    if way == "a plugin that is there but cannot load":
        program = with_plugins_that_cannot_load(request, tmp_path / "program")
    started = subprocess.run(
        [program],
        env={**environment, "XDG_RUNTIME_DIR": str(tmp_path)},
        capture_output=True,
        text=True,
        timeout=60,
    )
    # 1, not the abort of Qt's fatal message (which would dump core).
    assert started.returncode == 1 and started.stdout == ""
    first, _, rest = started.stderr.partition("\n")
    assert re.fullmatch(line, first + "\n"), started.stderr
    if qt_says:
        assert re.search(qt_says, rest) and QT_GAVE_UP in rest, started.stderr
    else:
        assert rest == "", started.stderr
