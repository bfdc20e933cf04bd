# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Where its window cannot open, the program says why in one line and ends
with status 1: for want of a display (over ssh without X forwarding, say), in
that line alone; for any other cause, followed by what Qt said of it, in the
order Qt said it, and last Qt's word that it gave up."""

import os
import re
import shutil
import subprocess

import pytest

NO_DISPLAY = "numarel: no se puede abrir la pantalla: "
NO_WINDOW = "numarel: no se puede abrir la ventana: "
NEITHER = f"{NO_DISPLAY}ni DISPLAY ni WAYLAND_DISPLAY llevan a una sesión gráfica en marcha"
QT_GAVE_UP = re.escape("This application failed to start because no Qt platform plugin could be initialized.")


def not_found(platform):
    return re.escape(f'Could not find the Qt platform plugin "{platform}"')


def not_loaded(platform):
    return f'Could not load the Qt platform plugin "{platform}"'


def session(**changes):
    """The session's environment with these changes (None: unset)."""
    environment = {**os.environ, "QT_MESSAGE_PATTERN": None, **changes}
    return {k: v for k, v in environment.items() if v is not None}


def without_displays(**changes):
    """No display, in no desktop's session: the same whichever session the test runs in."""
    unset = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP")
    return session(**{**dict.fromkeys(unset), **changes})


def with_plugins(request, folder, broken):
    """A copy of the program beside a Qt configuration of its own, with Qt's X11
    and Wayland plugins, of which those named broken are there but need a
    library that is not (as Qt's X11 plugin needs xcb-cursor from Qt 6.5 on)."""
    plugins = folder / "plugins" / "platforms"
    plugins.mkdir(parents=True)
    for platform, plugin in (("xcb", "libqxcb.so"), ("wayland", "libqwayland-generic.so")):
        shutil.copy(os.path.join(request.config.getoption("--qt-plugins"), "platforms", plugin), plugins)
        if platform in broken:
            subprocess.run(
                ["patchelf", "--add-needed", "libnumarel-absent.so.0", plugins / plugin], check=True
            )
    (folder / "qt.conf").write_text("[Paths]\nPlugins = plugins\n")
    return str(shutil.copy(os.path.abspath(request.config.getoption("--numarel")), folder))


DEAD_WAYLAND = {"WAYLAND_DISPLAY": "wayland-97", "XDG_SESSION_TYPE": "wayland"}

# Each way to fail: the environment; the plugins that cannot load (none: the
# program as built); the line that says why; then what Qt says after it, each
# line a pattern, in order (its word that it gave up last); or nothing, where
# the display is the cause.
WAYS = {
    "no display variable": (without_displays(), (), NEITHER, []),
    "a dead DISPLAY": (without_displays(DISPLAY=":97"), (), NEITHER, []),
    "a dead WAYLAND_DISPLAY": (without_displays(**DEAD_WAYLAND), (), NEITHER, []),
    "X11 named, its display dead": (
        session(
            QT_QPA_PLATFORM="xcb",
            DISPLAY=":97",
            WAYLAND_DISPLAY=os.environ.get("WAYLAND_DISPLAY", "wayland-0"),
        ),
        (),
        f"{NO_DISPLAY}DISPLAY no lleva a una sesión gráfica en marcha",
        [],
    ),
    "Wayland named, its display dead": (
        session(
            QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY="wayland-97", DISPLAY=os.environ.get("DISPLAY", ":0")
        ),
        (),
        f"{NO_DISPLAY}WAYLAND_DISPLAY no lleva a una sesión gráfica en marcha",
        [],
    ),
    # The platform named, its display dead, and the other variable unset: that
    # one leads nowhere either.
    "Wayland named, its display dead, no DISPLAY": (
        without_displays(QT_QPA_PLATFORM="wayland", **DEAD_WAYLAND),
        (),
        NEITHER,
        [],
    ),
    "X11 named, its display dead, no WAYLAND_DISPLAY": (
        without_displays(QT_QPA_PLATFORM="xcb", DISPLAY=":97"),
        (),
        NEITHER,
        [],
    ),
    "a platform that does not exist, with a live display": (
        session(QT_QPA_PLATFORM="nonesuch"),
        (),
        f"{NO_WINDOW}no existe la plataforma gráfica «nonesuch» de Qt",
        [not_found("nonesuch"), QT_GAVE_UP],
    ),
    "the first of the platforms that do not exist": (
        session(QT_QPA_PLATFORM="nonesuch;nothere;xcb"),
        ("xcb",),
        f"{NO_WINDOW}no existe la plataforma gráfica «nonesuch» de Qt",
        [not_found("nonesuch"), not_found("nothere"), not_loaded("xcb"), QT_GAVE_UP],
    ),
    "a plugin that is there but cannot load": (
        session(),
        ("xcb", "wayland"),
        f"{NO_WINDOW}no se puede cargar la plataforma gráfica «(xcb|wayland)» de Qt",
        [not_loaded("(xcb|wayland)"), QT_GAVE_UP],
    ),
    "a plugin that cannot load after a dead display": (
        session(QT_QPA_PLATFORM="wayland;xcb", **DEAD_WAYLAND),
        ("xcb",),
        f"{NO_WINDOW}no se puede cargar la plataforma gráfica «xcb» de Qt",
        ["Failed to create wl_display", not_loaded("wayland"), not_loaded("xcb"), QT_GAVE_UP],
    ),
    "no platform named at all": (
        session(QT_QPA_PLATFORM=";"),
        (),
        f"{NO_WINDOW}Qt no ha podido iniciar su plataforma gráfica",
        [QT_GAVE_UP],
    ),
}


@pytest.mark.parametrize("way", WAYS)
def test_it_says_why_it_cannot_open_its_window_and_ends(request, tmp_path, way):
    environment, broken, line, qt_says = WAYS[way]
    program = os.path.abspath(request.config.getoption("--numarel"))
    if broken:
        program = with_plugins(request, tmp_path / "program", broken)
    started = subprocess.run(
        [program],
        env={**environment, "XDG_RUNTIME_DIR": str(tmp_path)},
        capture_output=True,
        text=True,
        timeout=60,
    )
    # 1, not the abort of Qt's fatal message (which would dump core).
    assert started.returncode == 1 and started.stdout == "", started.stderr
    first, *rest = started.stderr.splitlines()
    assert re.fullmatch(line, first), started.stderr
    # Qt's lines in order, each pattern matching the start of a line after the last.
    said = iter(rest)
    for pattern in qt_says:
        assert any(
            re.match(pattern, later) for later in said
        ), f"no {pattern!r} in order in:\n{started.stderr}"
    if not qt_says:
        assert rest == [], started.stderr
