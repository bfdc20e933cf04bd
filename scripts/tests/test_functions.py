# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The scripts' own steps (scripts/functions.sh), each run alone in bash, with
no Debian root and no Windows build: a command run on this machine's release,
refusing a Qt too old for the Windows build, and bringing files back from a
root."""

import os
import subprocess

import pytest

FUNCTIONS = os.path.join(os.path.dirname(__file__), "..", "functions.sh")
# Far longer than any step here takes: a step that hangs fails instead of
# holding the run.
DEADLINE = 60


def bash(script, cwd=None):
    """Runs script in bash, strict as the scripts are, with the functions."""
    return subprocess.run(
        ["bash", "-c", f"set -euo pipefail; . {FUNCTIONS}; {script}"],
        cwd=cwd,
        capture_output=True,
        text=True,
        timeout=DEADLINE,
    )


def this_release():
    with open("/etc/os-release") as f:
        fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    return fields.get("VERSION_ID", "").strip('"')


@pytest.mark.parametrize("fails", ["false", "exit 3", "test -e /no/such/file"])
def test_a_command_that_fails_on_this_release_fails_at_once(fails):
    """On a machine of the release named, the command runs here, as strictly as
    the scripts: its first failing step ends it, and the caller fails."""
    ran = bash(f"on_release '{this_release()}' 'build/*.zip' '{fails}; echo went on'; echo caller went on")
    assert ran.returncode != 0
    assert "went on" not in ran.stdout


def test_a_command_on_this_release_runs_here_and_unset_variables_fail_it(tmp_path):
    ran = bash(f"on_release '{this_release()}' '' 'pwd; echo \"$undefined_here\"'", tmp_path)
    assert ran.returncode != 0
    assert ran.stdout.splitlines()[:1] == [str(tmp_path)]


@pytest.mark.parametrize(
    "version, enough",
    [
        ("6.4.2+dfsg-21.1", False),
        ("6.7.3", False),
        ("6.8.0", True),
        ("6.8.2+dfsg-9+deb13u1", True),
        ("6.9.0+dfsg-1", True),
        # Later than 6.8, though "6.10" < "6.8" as text.
        ("6.10.1+dfsg-1", True),
        ("7.0.0", True),
    ],
)
def test_the_windows_build_takes_qt_6_8_or_later(version, enough):
    gate = bash(f"qt_new_enough '{version}' 6.8")
    assert (gate.returncode == 0) == enough, gate.stderr
    if enough:
        assert gate.stderr == ""
    else:
        # One line, with the Qt version without Debian's suffix, and the way out.
        (line,) = gate.stderr.splitlines()
        assert f"this machine's is {version.split('+')[0]}:" in line and "scripts/windows.sh" in line


def test_what_is_brought_back_belongs_to_who_brought_it(tmp_path):
    """Made in the root by its user, brought here: owned by the user who runs
    the command, whatever tar would keep."""
    if os.getuid() != 0:
        pytest.skip("only root's tar keeps another user's ownership, the fault this test looks for")
    there, here = tmp_path / "root", tmp_path / "here"
    (there / "build" / "windows").mkdir(parents=True)
    here.mkdir()
    made = ["build/windows/numarel.zip", "build/windows/numarel.zip.sha256", "build/windows/numarel.msi"]
    for name in made:
        (there / name).write_text(name)
    subprocess.run(["chown", "-R", "54321:54321", there], check=True)

    brought = bash(f"bring_back '{there}' 'build/windows/*.zip*' build/windows/numarel.msi build/none", here)
    assert brought.returncode == 0, brought.stderr
    found = sorted(str(p.relative_to(here)) for p in here.rglob("*") if p.is_file())
    assert found == sorted(made)
    for path in [here / "build", here / "build" / "windows", *(here / name for name in made)]:
        assert (path.stat().st_uid, path.stat().st_gid) == (os.getuid(), os.getgid()), path
    assert (here / made[0]).read_text() == made[0]
