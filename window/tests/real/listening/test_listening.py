# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The program as a blind user hears it: Orca, in Spanish (testing/listening.sh
runs it, and names its debug log, which says what it speaks: the judge), the
window driven with real keys (xdotool) on X11 under a window manager. Orca 43
(Debian 12, with Qt 6.4) and 48 (Debian 13, with Qt 6.8) name roles in words
of their own."""

import os
import re

import pytest

import desktop
import x11

LOG = os.environ.get("NUMAREL_ORCA_LOG")
ORCA = int(os.environ.get("NUMAREL_ORCA_VERSION", "0"))

pytestmark = pytest.mark.skipif(not LOG, reason="Orca is not listening (run it in testing/listening.sh)")

CODE, SAID = desktop.CHECKS["right"]


def spoken():
    """Everything Orca has spoken so far, each utterance as its log quotes it
    (Orca 43 writes no blank between it and its voice, 48 one)."""
    with open(LOG, encoding="utf-8", errors="replace") as f:
        return [
            m.group(1).replace("\\'", "'").strip()
            for m in re.finditer(r" - SPEECH OUTPUT: '(.*)' ?\{", f.read())
        ]


def button(name):
    return f"{name} {'botón de pulsación' if ORCA < 46 else 'botón'}."


def field(label):
    return f"{label} texto."


def heard(after, *expected, what):
    """What Orca has said since the after-th utterance, once it has said each
    utterance expected (each a text, or a pattern that one must match)."""

    def said_them():
        said = spoken()[after:]
        matches = [
            any(e.fullmatch(u) if isinstance(e, re.Pattern) else e == u for u in said) for e in expected
        ]
        return said if all(matches) else None

    try:
        return desktop.wait_for(said_them, f"Orca to say {expected} ({what})", 30)
    except AssertionError as error:
        raise AssertionError(f"{error}; it said {spoken()[after:]}") from None


def quiet():
    """All that Orca has said, once it has said nothing more for two seconds."""
    last = [None, 0]

    def still():
        said = spoken()
        if said != last[0]:
            last[0], last[1] = said, 0
            return None
        last[1] += 1
        return said if last[1] >= 100 else None  # 100 looks 20 ms apart

    return desktop.wait_for(still, "Orca to fall silent", 60)


# The box as Orca presents an alert: its role and title, then its message.
ALERT = re.compile(rf"alerta {re.escape(desktop.BOX_TITLE)}\.?")
MESSAGE = re.compile(rf"{re.escape(SAID)}\.?")


def test_it_says_each_control_as_the_focus_reaches_it_and_the_box_once(window, x):
    heard(0, field(desktop.LABELS[0]), what="the window opening")
    quiet()
    for i, part in enumerate(CODE):
        x11.type_text(part)
        desktop.wait_for(
            lambda: desktop.text(window.fields[i]) == part, f"{desktop.LABELS[i]} to hold {part}"
        )
        start = len(spoken())
        x11.key("Tab")
        nxt = field(desktop.LABELS[i + 1]) if i + 1 < len(CODE) else button(desktop.COMPROBAR)
        heard(start, nxt, what=f"Tab after {desktop.LABELS[i]}")
    quiet()

    start = len(spoken())
    x11.key("space")
    desktop.window(window.app, desktop.BOX_TITLE)
    heard(start, ALERT, MESSAGE, button(desktop.BOX_BUTTON), what="the box opening")
    opened = quiet()[start:]
    assert len([u for u in opened if ALERT.fullmatch(u)]) == 1, opened
    assert len([u for u in opened if SAID in u]) == 1, opened
    assert opened.count(button(desktop.BOX_BUTTON)) == 1, opened

    start = len(spoken())
    x11.key("Return")
    desktop.wait_for(lambda: not window.boxes(), "the box to close")
    heard(start, button(desktop.COMPROBAR), what="the box closing")
    closed = quiet()[start:]
    assert not [u for u in closed if SAID in u or desktop.BOX_TITLE in u], closed
    assert closed.count(button(desktop.COMPROBAR)) == 1, closed
    assert window.texts() == list(CODE)
