# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""scripts/setup.sh, run twice at once as the test command runs it (from two
copies of the checkout in one Debian root): the two take turns, so that neither
fails on the lock that the other's apt holds. apt, dpkg and sudo are stand-ins
here that keep a log, and fail as apt does where another one runs."""

import os
import subprocess
import textwrap

SETUP = os.path.join(os.path.dirname(__file__), "..", "setup.sh")
DEADLINE = 60


def stand_in(folder, name, body):
    path = folder / name
    path.write_text("#!/bin/sh\n" + textwrap.dedent(body))
    path.chmod(0o755)


def test_two_set_ups_at_once_take_turns(tmp_path):
    tools, state = tmp_path / "tools", tmp_path / "state"
    tools.mkdir()
    state.mkdir()
    stand_in(tools, "sudo", 'exec "$@"\n')
    # Every package is missing until an install has run.
    stand_in(tools, "dpkg-query", f"[ -e {state}/installed ] && echo installed || echo not-installed\n")
    # As apt: one at a time, or it fails at once.
    stand_in(
        tools,
        "apt-get",
        f"""\
        mkdir {state}/lock 2>/dev/null || {{ echo "E: Could not get lock" >&2; exit 100; }}
        echo "$1" >>{state}/log
        sleep 1
        [ "$1" != install ] || touch {state}/installed
        rmdir {state}/lock
        """,
    )
    environment = {**os.environ, "PATH": f"{tools}:{os.environ['PATH']}"}
    runs = [
        subprocess.Popen(
            ["bash", SETUP, "roots"], env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE
        )
        for _ in range(2)
    ]
    for run in runs:
        _, err = run.communicate(timeout=DEADLINE)
        assert run.returncode == 0, err.decode()
    # The second found nothing left to install once its turn came.
    assert (state / "log").read_text().split() == ["update", "install"]
