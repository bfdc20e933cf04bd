# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The scripts' own steps (scripts/functions.sh), each run alone in bash, with
no Debian root and no Windows build: a command run on this machine's release
with its words as given, the systems the set-up refuses, a build kept until
it is whole, refusing a Qt too old for the Windows build, and bringing files
back from a root."""

import os
import shlex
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


# Words that each shell on the way would take apart if a layer quoted them again.
AWKWARD = ["a b", "it's", '"quoted"', "$HOME", "`date`", "x;y", "*", ""]


def test_a_command_on_this_release_runs_here_with_its_words_as_given(tmp_path):
    words = " ".join(shlex.quote(w) for w in AWKWARD)
    ran = bash(f"on_release '{this_release()}' '' printf '[%s]\\n' {words}; pwd", tmp_path)
    assert ran.returncode == 0, ran.stderr
    assert ran.stdout.splitlines() == [f"[{w}]" for w in AWKWARD] + [str(tmp_path)]


@pytest.mark.parametrize("fails", ["false", "sh -c 'exit 3'", "test -e /no/such/file"])
def test_a_command_that_fails_on_this_release_fails_its_caller(fails):
    ran = bash(f"on_release '{this_release()}' 'build/*.zip' {fails}; echo caller went on")
    assert ran.returncode != 0
    assert "went on" not in ran.stdout


@pytest.mark.parametrize(
    "os_release, supported",
    [
        ("ID=debian\nVERSION_ID=12", True),
        ("ID=debian\nVERSION_ID=13", True),
        # Testing and unstable say no version.
        ("ID=debian\nVERSION_CODENAME=forky", True),
        ("ID=debian\nVERSION_ID=11", False),
        ("ID=ubuntu\nID_LIKE=debian\nVERSION_ID=24.04", True),
        ("ID=ubuntu\nID_LIKE=debian\nVERSION_ID=22.04", False),
        ('ID=linuxmint\nID_LIKE="ubuntu debian"\nVERSION_ID=22', True),
        ("ID=fedora\nVERSION_ID=41", False),
    ],
)
def test_the_set_up_refuses_a_system_too_old_or_not_made_from_debian_in_one_line(
    tmp_path, os_release, supported
):
    (tmp_path / "os-release").write_text(os_release + "\n")
    ran = bash(f"release_supported {tmp_path / 'os-release'}")
    assert (ran.returncode == 0) == supported, ran.stderr
    assert len(ran.stderr.splitlines()) == (0 if supported else 1)


def test_a_kept_build_is_taken_up_where_it_stopped_and_made_once(tmp_path):
    """A build that fails part way keeps its work for the next call, which
    takes it up there; once made, its work folder is gone and later calls make
    nothing."""
    prefix = tmp_path / "made"
    runs = tmp_path / "runs"
    build = f"""build() {{
        echo run >>{runs}
        [ -e "$work/half" ] || {{ touch "$work/half"; return 1; }}
        mkdir -p {prefix} && cp "$work/half" {prefix}/whole
    }}"""
    for expected in ("stops", "takes up", "makes nothing"):
        ran = bash(f"{build}; kept_build {prefix} build")
        assert (ran.returncode == 0) == (expected != "stops"), (expected, ran.stderr)
    assert runs.read_text().splitlines() == ["run", "run"]
    assert (prefix / "whole").exists() and (prefix / ".complete").exists()
    assert not os.path.exists(f"{prefix}.work")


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
