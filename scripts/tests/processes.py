# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""What the scripts' tests ask of the processes a script started."""

import subprocess
import time


def waited_for(condition, seconds):
    """Whether condition() came true within seconds."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def running(command):
    """The processes that run command itself (not those that were given it)."""
    found = subprocess.run(["pgrep", "-f", f"^{command}$"], capture_output=True, text=True)
    return found.stdout.split()
