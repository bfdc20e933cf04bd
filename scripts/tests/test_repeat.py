# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""scripts/repeat.sh, which the project's claims of "20 of 20" rest on, run on
a stand-in build whose tests pass, fail, or fail once: it fails where any run
failed, says how many did, and keeps the failed runs' output."""

import os
import shutil
import subprocess

import pytest

TOP = os.path.join(os.path.dirname(__file__), "..", "..")

PRESETS = """{
    "version": 6,
    "configurePresets": [{"name": "standin", "binaryDir": "${sourceDir}/build/standin"}],
    "testPresets": [{"name": "standin", "configurePreset": "standin"}]
}
"""


@pytest.fixture
def checkout(tmp_path):
    """A checkout with repeat.sh, what it keeps the cores busy with, and a
    build of three tests: one that passes, one that fails, one that fails the
    first time it runs only."""
    for path in ("scripts/repeat.sh", "check/ccc.cpp", "check/ccc.h"):
        os.makedirs(tmp_path / os.path.dirname(path), exist_ok=True)
        shutil.copy(os.path.join(TOP, path), tmp_path / path)
    (tmp_path / "CMakePresets.json").write_text(PRESETS)
    build = tmp_path / "build" / "standin"
    build.mkdir(parents=True)
    once = tmp_path / "failed-once"
    (build / "CTestTestfile.cmake").write_text(
        "add_test(passes true)\n"
        "add_test(fails false)\n"
        f'add_test(flaky sh -c "[ -e {once} ] || {{ touch {once}; exit 1; }}")\n'
    )
    return tmp_path


@pytest.mark.parametrize(
    "regex, passed, failed",
    [("^passes$", 2, 0), ("^fails$", 0, 2), ("^flaky$", 1, 1)],
)
def test_it_fails_where_any_run_failed(checkout, regex, passed, failed):
    ran = subprocess.run(
        [checkout / "scripts" / "repeat.sh", "2", "standin", regex],
        capture_output=True,
        text=True,
        timeout=300,
    )
    assert (ran.returncode == 0) == (failed == 0), ran.stdout + ran.stderr
    assert ran.stdout.splitlines()[-1] == f"{regex}: 2 runs, {passed} passed, {failed} failed"
    logs = list((checkout / "build" / "standin" / "repeat").glob("*.log"))
    assert len(logs) == failed
