# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Fixtures of the tests of what ships: on Linux (linux/) the installed files
and the Debian package, on Windows (windows/) the zip, the installer and their
signatures. They test a build, named with --build: what they need to know of it
(the version, the packages' and downloads' names, Wine's settings...) they read
from the facts that the build wrote (packaging/tests/facts.json in it)."""

import json
import os
import sys
from dataclasses import dataclass

import pytest

# The downloads' own module (make_downloads), beside the installer's inputs.
sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))


def pytest_addoption(parser):
    parser.addoption("--build", required=True, help="the build folder whose packages are tested")


@dataclass(frozen=True)
class Facts:
    """What the build says of itself (see packaging/tests/CMakeLists.txt)."""

    version: str
    summary: str
    app_id: str
    vendor: str
    source: str
    build: str
    cache: str
    # Linux: the Debian package's version, and the folder it is made in
    deb_version: str = ""
    deb_folder: str = ""
    # Windows: the downloads' name (without .zip or .msi), the folder they are
    # made in, the Qt linked into the program and its modules, the program's
    # icon, and Wine's settings
    downloads: str = ""
    downloads_folder: str = ""
    qt_version: str = ""
    qt_modules: tuple = ()
    icon: str = ""
    wine: dict = None


@pytest.fixture(scope="session")
def facts(request):
    build = os.path.abspath(request.config.getoption("--build"))
    with open(os.path.join(build, "packaging", "tests", "facts.json")) as f:
        read = json.load(f)
    if "qt_modules" in read:
        read["qt_modules"] = tuple(read["qt_modules"])
    return Facts(**read)
