# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The desktop as the real program's tests meet it.

The program runs as a process of its own. A screen reader's view of it comes
from the accessibility bus (pyatspi): find controls by role and name, read and
set texts, press buttons. On X11, real keys and clicks come from xdotool and
what a window manager reads of a window from python-xlib. Every wait has a
deadline and ends as soon as what it waits for holds.
"""

import json
import os
import subprocess
import tempfile
import time

import pyatspi
from gi.repository import GLib

# The window's facts, as the C++ and the web page's tests read them too.
with open(
    os.path.join(os.path.dirname(__file__), "..", "..", "..", "testing", "facts.json"), encoding="utf-8"
) as f:
    FACTS = json.load(f)
CONTROLS = {control["name"]: control for control in FACTS["controls"]}
TITLE = FACTS["window"]["caption"]
# The window's size, in pixels at 96 dpi, as it first shows and at the least.
SIZE = tuple(FACTS["window"]["size"])
BOX_TITLE = FACTS["box"]["title"]
BOX_BUTTON = FACTS["box"]["button"]
FIELDS = tuple(name for name, control in CONTROLS.items() if control["kind"] == "field")
LABELS = tuple(CONTROLS[CONTROLS[name]["label"]]["caption"] for name in FIELDS)
LIMITS = tuple(CONTROLS[name]["maxLength"] for name in FIELDS)
COMPROBAR = CONTROLS["Command1"]["caption"]
SALIR = CONTROLS["Command2"]["caption"]

# Sample codes, as typed into the four fields, and what the box then says:
# those of the facts that the real sessions, each a second or two a check,
# take.
CHECKS = {
    id: (tuple(FACTS["checks"][id]["code"]), FACTS["checks"][id]["says"])
    for id in ("right", "wrong", "malformed", "empty")
}


def wait_for(condition, what, timeout=10.0):
    """Returns condition()'s first true value; fails if none comes in time."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except GLib.Error:  # an object that went away while it was read
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"gave up waiting for {what}")
        time.sleep(0.02)


class Program:
    """The program, started for one test and ended with it."""

    def __init__(self, *command, **environment):
        # What it prints on stderr, kept and passed on.
        self._stderr = tempfile.TemporaryFile()
        # What the build has it preload (the sanitizers' builds), for it alone.
        preload = {"LD_PRELOAD": os.environ["NUMAREL_PRELOAD"]} if "NUMAREL_PRELOAD" in os.environ else {}
        self.process = subprocess.Popen(
            list(command), env={**os.environ, **preload, **environment}, stderr=self._stderr
        )

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def exit_status(self, timeout=10.0):
        return self.process.wait(timeout)

    def stop(self):
        if self.running():
            self.process.kill()
        self.process.wait()
        said = self.stderr()
        self._stderr.close()
        os.write(2, said.encode())

    def stderr(self):
        """What it has printed on stderr so far."""
        self._stderr.seek(0)
        return self._stderr.read().decode()


# What a screen reader finds on the accessibility bus.


def application(pid, timeout=10.0):
    """The program's accessible application, once it shows a window."""

    def shown():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and app.childCount:
                return app
        return None

    return wait_for(shown, "the program on the accessibility bus", timeout)


def windows(app, title):
    return [w for w in app if w is not None and w.name == title]


def window(app, title, timeout=10.0):
    return wait_for(lambda: next(iter(windows(app, title)), None), f'a window titled "{title}"', timeout)


# Kinds of control, told apart by role as a screen reader tells them apart: by
# the role itself, not by the name a release of at-spi gives it ("push button",
# from at-spi2-core 2.56 on "button").
BUTTON = (pyatspi.ROLE_PUSH_BUTTON,)
FIELD = (pyatspi.ROLE_TEXT,)
LABEL = (pyatspi.ROLE_LABEL,)
BOX = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)


def find(root, kind, name):
    """The control below root of this kind (BUTTON, FIELD...) with this name."""
    found = pyatspi.findDescendant(root, lambda a: a.getRole() in kind and a.name == name)
    assert found, f'no {" or ".join(map(str, kind))} named "{name}"'
    return found


def text(control):
    return control.queryText().getText(0, -1)


def set_text(control, value):
    return control.queryEditableText().setTextContents(value)


def press(control):
    """Presses a button as a screen reader does, through its action."""
    action = control.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            return action.doAction(i)
    raise AssertionError(f'"{control.name}" cannot be pressed')


def press_to_end(control, program):
    """Presses a button that ends the program, and returns its exit status: a
    program that has ended may never answer the press itself, which has then
    done what it was for. One that goes on fails at the exit's deadline."""
    try:
        press(control)
    except GLib.Error:
        pass
    return program.exit_status()


def focused(control):
    return control.getState().contains(pyatspi.STATE_FOCUSED)


def extents(control):
    """x, y, width and height, in screen pixels."""
    box = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def message(box):
    """What a message box says: its one label with a text."""
    for label in pyatspi.findAllDescendants(box, lambda a: a.getRole() in LABEL):
        if label.name:
            return label.name
    return None


# The version of Qt that the program runs on, as a tuple (set from --qt).
QT = ()


def is_x11():
    """Whether the program opens its window on X11 in this session: in an X11
    session, and in GNOME's Wayland session through Xwayland where its Qt
    cannot tell GNOME that the box is a modal dialog (before 6.8)."""
    if not os.environ.get("DISPLAY"):
        return False
    if os.environ.get("XDG_SESSION_TYPE") != "wayland":
        return True
    return "GNOME" in os.environ.get("XDG_CURRENT_DESKTOP", "").split(":") and QT < (6, 8)


# What the session's screen shows, where it can be seen (see session.sh).


def settled(shoot):
    """What shoot() returns once drawing has finished: two shots in a row are the same."""
    last = [None]

    def same_again():
        shot = shoot()
        same, last[0] = shot == last[0], shot
        return shot if same else None

    return wait_for(same_again, "the screen to stop changing")


def screen():
    """The whole screen as it is; uncompressed (PPM), as taking it is what a wait costs."""
    command = ["import", "-display", os.environ["NUMAREL_SESSION_SCREEN"], "-window", "root", "ppm:-"]
    return subprocess.run(command, check=True, capture_output=True).stdout


def screen_shot():
    """The whole screen, settled."""
    return settled(screen)


def drawn(shoot, what):
    """What shoot() returns once something is drawn: settled, and not one flat
    colour (a window or screen that nothing has drawn on yet)."""

    def something_drawn():
        shot = settled(shoot)
        colours = subprocess.run(
            ["convert", "-", "-format", "%k", "info:"], input=shot, check=True, capture_output=True
        ).stdout
        return shot if int(colours) > 1 else None

    return wait_for(something_drawn, what)


def drawn_screen():
    """The screen once the compositor has drawn it."""
    return drawn(screen, "the compositor to draw its screen")


def active(control):
    return control.getState().contains(pyatspi.STATE_ACTIVE)


def screen_showing(before, window, what):
    """The settled screen once window (a frame or a box on the accessibility
    bus) is active and drawn whole: what changed since before covers at least
    its size. The compositor draws an active window as it stays (GNOME gives it
    a larger shadow); no first, partial drawing passes for it."""
    _, _, width, height = extents(window)

    def shown():
        if not active(window):
            return None
        shot = screen_shot()
        area = changed_area(before, shot)
        return shot if area and area[2] >= width and area[3] >= height else None

    return wait_for(shown, what)


def changed_area(before, after):
    """x, y, width and height of the smallest rectangle holding every pixel that
    differs between two shots of the screen by more than the compositor's
    dithering of its background does; None if none does."""
    with tempfile.TemporaryDirectory() as folder:
        paths = [os.path.join(folder, name) for name in ("before.ppm", "after.ppm")]
        for path, shot in zip(paths, (before, after)):
            with open(path, "wb") as f:
                f.write(shot)
        geometry = subprocess.run(
            [
                "convert",
                *paths,
                "-compose",
                "difference",
                "-composite",
                "-colorspace",
                "gray",
                "-threshold",
                "2%",
                "-format",
                "%@",
                "info:",
            ],
            check=True,
            capture_output=True,
            text=True,
        ).stdout
    size, x, y = geometry.split("+")
    width, height = map(int, size.split("x"))
    return (int(x), int(y), width, height) if width and height else None
