# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""numarel.exe under Wine as a Windows screen reader (Narrator, NVDA) meets it:
read through UI Automation by uiaread, a client built with the tests, while
real keys and clicks drive the program."""

import json
import subprocess
import threading

import pytest

import desktop
from desktop import BOX_TITLE, TITLE, wait_for
from test_windows import TIMEOUT, activate, type_code
from x11 import key, xdotool

# What a screen reader finds in the window, in the order it reads it: each
# control's type, name, automation id (stable from run to run) and whether Tab
# stops at it. A field is named after its label.
TYPES = {"label": "Text", "field": "Edit", "button": "Button"}


def name(control):
    return desktop.CONTROLS[control["label"]]["caption"] if control["kind"] == "field" else control["caption"]


CONTROLS = [(TYPES[c["kind"]], name(c), c["name"], c["kind"] != "label") for c in desktop.CONTROLS.values()]
# Where Tab takes the focus, from the first field on, round to it again.
_stops = sorted((c for c in desktop.CONTROLS.values() if c["kind"] != "label"), key=lambda c: c["tabIndex"])
TAB_ORDER = [name(c) for c in _stops[1:] + _stops[:1]]


@pytest.fixture
def uiaread(uiaread_path):
    """Runs uiaread and returns what it printed, one value per line."""

    def read(*arguments):
        done = subprocess.run(
            ["wine", uiaread_path, *arguments], capture_output=True, text=True, timeout=TIMEOUT * 2
        )
        assert done.returncode == 0, done.stderr
        return [json.loads(line) for line in done.stdout.splitlines()]

    read.path = uiaread_path
    return read


class Events:
    """Focus changes and system alerts in the window, as uiaread reports them
    while it runs, kept in the order they came."""

    def __init__(self, path):
        self.process = subprocess.Popen(
            ["wine", path, "events", TITLE], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True
        )
        self.seen = []
        self.ready = threading.Event()
        threading.Thread(target=self._read, daemon=True).start()
        assert self.ready.wait(TIMEOUT), "uiaread is not listening"

    def _read(self):
        for line in self.process.stdout:
            value = json.loads(line)
            if value == "ready":
                self.ready.set()
            else:
                self.seen.append(value)

    def mark(self):
        """Where the events to come start."""
        return len(self.seen)

    def first(self, since, kind, window=None):
        """The element of the first event of this kind ("focus", "alert") since
        the mark, in the window named, if one is; waits for it."""

        def found():
            for event in self.seen[since:]:
                if event["event"] == kind and window in (None, event["element"]["window"]):
                    return event["element"]
            return None

        return wait_for(found, f"a {kind} event", TIMEOUT)

    def stop(self):
        self.process.stdin.close()
        self.process.wait(TIMEOUT)


@pytest.fixture
def events(program, screen, uiaread):
    activate(screen.find_window(TITLE, TIMEOUT))
    started = Events(uiaread.path)
    yield started
    started.stop()


def controls(tree):
    """The window's controls, as CONTROLS lists them."""
    return [(e["type"], e["name"], e["id"].rsplit(".", 1)[-1], e["focusable"]) for e in tree[1:]]


def test_it_reads_the_window_and_each_control_by_its_name(program, screen, uiaread):
    activate(screen.find_window(TITLE, TIMEOUT))
    tree = uiaread("tree", TITLE)
    window = tree[0]
    assert (window["type"], window["name"], window["dialog"]) == ("Window", TITLE, False)
    assert tuple(window["bounds"][2:]) == desktop.SIZE
    assert controls(tree) == CONTROLS
    for control in tree[1:]:
        assert control["id"] == f"Application.Form1.{control['id'].rsplit('.', 1)[-1]}", control
        assert control["depth"] == 1 and control["enabled"], control


def test_the_focus_starts_in_entidad_and_follows_tab(uiaread, events):
    focused = wait_for(lambda: uiaread("focus", TITLE)[0], "a control with the focus", TIMEOUT)
    assert (focused["type"], focused["name"]) == ("Edit", desktop.LABELS[0])
    for name in TAB_ORDER:
        since = events.mark()
        key("Tab")
        assert events.first(since, "focus")["name"] == name


# Comprobar pressed with the keyboard for two of the sample codes, with the mouse for the others.
PRESSES = {"right": "keys", "wrong": "click", "malformed": "keys", "empty": "click"}


@pytest.mark.parametrize("check", desktop.CHECKS)
def test_the_box_is_announced_takes_the_focus_and_gives_it_back(uiaread, events, check):
    code, said = desktop.CHECKS[check]
    press = PRESSES[check]
    type_code(*code)
    assert (
        wait_for(lambda: uiaread("focus", TITLE)[0], "the focus on Comprobar", TIMEOUT)["name"]
        == desktop.COMPROBAR
    )
    before = uiaread("tree", TITLE)

    since = events.mark()
    if press == "keys":
        key("Return")
    else:
        x, y, width, height = next(e for e in before if e["name"] == desktop.COMPROBAR)["bounds"]
        xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
    # The box comes up as an alert, and the focus moves into it, on Aceptar.
    assert events.first(since, "alert")["name"] == BOX_TITLE
    aceptar = events.first(since, "focus", BOX_TITLE)
    assert (aceptar["type"], aceptar["name"]) == ("Button", desktop.BOX_BUTTON)
    box = uiaread("tree", BOX_TITLE)
    assert (box[0]["type"], box[0]["dialog"]) == ("Window", True)
    assert [e["name"] for e in box[1:] if e["type"] == "Text"] == [said]

    since = events.mark()
    key("Return")  # on Aceptar
    back = events.first(since, "focus", TITLE)
    assert (back["type"], back["name"]) == ("Button", desktop.COMPROBAR)
    # Nothing else changed.
    assert uiaread("tree", TITLE) == before
