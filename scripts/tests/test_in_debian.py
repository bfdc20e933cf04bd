# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""A command run in a Debian root (scripts/in-debian.sh): its words reach the
root as they were given; stopped as the test command stops its background
part, its process group ended, or killed, in-debian.sh alone: nothing it
started goes on in the root, not even what left its session. Runs where the
test command has made the root (and may sudo, as in-debian.sh does)."""

import os
import random
import signal
import subprocess

import pytest
from processes import running, waited_for

IN_DEBIAN = os.path.join(os.path.dirname(__file__), "..", "in-debian.sh")
RELEASE = "13"
CACHE = os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "numarel")


pytestmark = [
    pytest.mark.skipif(
        not os.path.exists(os.path.join(CACHE, f"debian{RELEASE}", "etc", "numarel-test-root")),
        reason=f"no Debian {RELEASE} root made yet (the test command makes it)",
    ),
    pytest.mark.skipif(
        os.geteuid() != 0 and subprocess.run(["sudo", "-n", "true"], capture_output=True).returncode != 0,
        reason="in-debian.sh needs sudo, and sudo would ask for a password",
    ),
]

# Words that each shell on the way would take apart if a layer quoted them again,
# and words that a program on the way would take for its own options.
AWKWARD = ["a b", "it's", '"quoted"', "$HOME", "`date`", "x;y", "*", "", "\\", "--for", "-c"]


def test_a_command_reaches_the_root_with_its_words_as_given():
    ran = subprocess.run([IN_DEBIAN, RELEASE, "printf", "[%s]\\n", *AWKWARD], capture_output=True, text=True)
    assert ran.returncode == 0, ran.stderr
    assert ran.stdout.splitlines() == [f"[{word}]" for word in AWKWARD]


def unshare_of(run):
    """The unshare that in-debian.sh (run) has started, by its process number."""
    found = subprocess.run(["pgrep", "-s", str(run.pid), "-x", "unshare"], capture_output=True, text=True)
    return found.stdout.split()


@pytest.mark.parametrize("stop", ["its process group ended", "its unshare killed"])
def test_a_stopped_run_leaves_nothing_running_in_the_root(tmp_path, stop):
    # A sleep no other process runs, one in a session of its own, one not.
    sleep = f"sleep 900.{random.randrange(10**6, 10**7)}"
    with open(tmp_path / "stderr", "w") as stderr:
        run = subprocess.Popen(
            [IN_DEBIAN, RELEASE, "sh", "-c", f"setsid -f {sleep}; {sleep}"],
            start_new_session=True,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=stderr,
        )
    try:
        assert waited_for(lambda: len(running(sleep)) == 2, 300), (tmp_path / "stderr").read_text()
        if stop == "its process group ended":
            os.killpg(run.pid, signal.SIGTERM)
        else:
            # Killed where it cannot pass anything on (a stop beyond its reach):
            # what it ran goes with it all the same.
            (unshare,) = unshare_of(run)
            subprocess.run(["sudo", "-n", "kill", "-9", unshare] if os.geteuid() else ["kill", "-9", unshare])
        run.wait(timeout=60)
        assert waited_for(lambda: not running(sleep), 30), f"still running in the root: {running(sleep)}"
    finally:
        for pid in running(sleep):
            subprocess.run(["sudo", "-n", "kill", "-9", pid] if os.geteuid() else ["kill", "-9", pid])
        if run.poll() is None:
            os.killpg(run.pid, signal.SIGKILL)
