# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The test command's verdict (scripts/verdict.sh), with stand-ins for its two
parts: it passes only where both parts passed, and says so in its last line;
it fails with the first failure, or when it is stopped, and then ends the
background, whatever that background has started; either way it prints the
background's lines once, after its own."""

import os
import random
import signal
import subprocess

import pytest
from processes import running, waited_for

VERDICT = os.path.join(os.path.dirname(__file__), "..", "verdict.sh")
PASSED = "Every test passed"


def stand_in(tmp_path, background, foreground):
    """A test command whose parts are the shell lines given."""
    script = tmp_path / "test.sh"
    script.write_text(
        "set -euo pipefail\n"
        f"background() {{ {background}; }}\n"
        f"foreground() {{ {foreground}; }}\n"
        f". {VERDICT}\n"
        "beside background foreground\n"
    )
    return ["bash", str(script)]


@pytest.fixture
def sleeper():
    """A command that no other process runs: a sleep the background starts in
    a process of its own, to see whether it outlives the command."""
    marker = f"sleep 600.{random.randrange(10**6, 10**7)}"
    yield marker
    for pid in running(marker):
        os.kill(int(pid), signal.SIGKILL)


@pytest.mark.parametrize(
    "background, foreground, status",
    [
        # The background ends after the rest: its end is waited for.
        ("sleep 1; echo background done", "echo foreground done", 0),
        ("echo background done", "sleep 0.5; echo foreground done", 0),
        ("sleep 1; echo background done; exit 3", "echo foreground done", 3),
        ("echo background done; false", "sleep 0.5; echo foreground done", 1),
        ("sleep 0.5; echo background done", "echo foreground done; exit 4", 4),
    ],
)
def test_it_passes_only_where_both_parts_pass_and_prints_the_background_once(
    tmp_path, background, foreground, status
):
    ran = subprocess.run(
        stand_in(tmp_path, background, foreground), capture_output=True, text=True, timeout=60
    )
    assert ran.returncode == status, ran.stdout + ran.stderr
    lines = ran.stdout.splitlines()
    assert "foreground done" in lines
    assert lines.count("== the background's own lines:") == 1
    assert lines.index("foreground done") < lines.index("== the background's own lines:")
    if status == 0:
        assert lines.count("background done") == 1
        assert lines[-1].startswith(PASSED)
    else:
        assert not any(line.startswith(PASSED) for line in lines)


def test_a_failure_here_ends_the_background_and_what_it_started(tmp_path, sleeper):
    ran = subprocess.run(
        stand_in(
            tmp_path,
            f"setsid -f {sleeper}; {sleeper}",
            f"until pgrep -f '^{sleeper}$'; do sleep 0.1; done; exit 5",
        ),
        capture_output=True,
        text=True,
        timeout=60,
    )
    assert ran.returncode == 5
    assert not any(line.startswith(PASSED) for line in ran.stdout.splitlines())
    # The one in a session of its own is not the background's to end: the other is.
    assert waited_for(lambda: len(running(sleeper)) <= 1, 10), running(sleeper)


@pytest.mark.parametrize(
    "stop",
    [
        # Ctrl-C, which the terminal sends to its foreground process group (the
        # command's, not the background's).
        signal.SIGINT,
        # A run cancelled from outside, its process group ended.
        signal.SIGTERM,
    ],
)
def test_a_stopped_run_fails_and_leaves_nothing_of_the_background_running(tmp_path, sleeper, stop):
    started = tmp_path / "started"
    run = subprocess.Popen(
        stand_in(tmp_path, f"{sleeper}", f"touch {started}; sleep 600"),
        start_new_session=True,
        stdout=subprocess.PIPE,
        text=True,
    )
    try:
        assert waited_for(lambda: started.exists() and running(sleeper), 30)
        os.killpg(run.pid, stop)
        out, _ = run.communicate(timeout=30)
        assert run.returncode != 0
        assert not any(line.startswith(PASSED) for line in out.splitlines())
        assert "== the background's own lines:" in out
        assert waited_for(lambda: not running(sleeper), 10), f"still running: {running(sleeper)}"
    finally:
        if run.poll() is None:
            os.killpg(run.pid, signal.SIGKILL)
