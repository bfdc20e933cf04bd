# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Helpers of the tests of what ships."""

import hashlib
import os
import shutil
import subprocess


def cpack(facts, folder, **environment):
    """Makes the build's packages in folder, as `cpack --preset` does, with
    these changes to the environment (None: unset)."""
    changed = {**os.environ, **environment}
    subprocess.run(
        ["cpack", "--config", os.path.join(facts.build, "CPackConfig.cmake"), "-B", folder],
        env={name: value for name, value in changed.items() if value is not None},
        check=True,
        capture_output=True,
    )


def packaged(facts, folder):
    """The build's packages made anew in folder, as a test module starts from."""
    shutil.rmtree(folder, ignore_errors=True)
    cpack(facts, folder)
    return folder


def run(*command, **options):
    """A command's output, as text; it must succeed."""
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()
