# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""scripts/setup.sh where it cannot install what is missing, with a stand-in
apt-get: no way to Debian's mirror (apt-get update says so, and succeeds all
the same, as it does), or a package the mirror does not have. Each time it
says so in one line and fails; with nothing missing, it asks apt for nothing.
And where there is no way to install at all (a user who is not root, with no
sudo), or no way to make a Debian root (mmdebstrap failing part way), one line
says so, and nothing half made is left in the cache folder."""

import os
import shutil
import subprocess
import tempfile

import pytest

SCRIPTS = os.path.join(os.path.dirname(__file__), "..")

APT_GET = {
    "no network": """#!/bin/sh
case $* in *update*)
    echo "W: Failed to fetch http://deb.debian.org/debian/dists/trixie/InRelease" \
        " Temporary failure resolving 'deb.debian.org'"
    echo "W: Some index files failed to download. They have been ignored, or old ones used instead."
    exit 0 ;;
esac
echo "E: Unable to locate package numarel-not-a-package"; exit 100
""",
    "a package the mirror lacks": """#!/bin/sh
case $* in *update*) exit 0 ;; esac
echo "Reading package lists..."
echo "E: Unable to locate package numarel-not-a-package"; exit 100
""",
}


@pytest.fixture
def checkout(tmp_path):
    """scripts/ as they are, with a purpose that asks for a package not installed."""
    shutil.copytree(SCRIPTS, tmp_path / "scripts", ignore=shutil.ignore_patterns("tests", "__pycache__"))
    with open(tmp_path / "scripts" / "debian-packages.txt", "a") as f:
        f.write("\n[missing]\nnumarel-not-a-package\n\n[there]\ndpkg\n")
    (tmp_path / "bin").mkdir()
    return tmp_path


def run_setup(checkout, purpose, apt_get):
    stand_in = checkout / "bin" / "apt-get"
    stand_in.write_text(apt_get)
    stand_in.chmod(0o755)
    # As root, so that no sudo comes between it and the stand-in.
    command = [str(checkout / "scripts" / "setup.sh"), purpose]
    if os.geteuid() != 0:
        pytest.skip("run as root: setup.sh would ask sudo")
    path = f"{checkout / 'bin'}:{os.environ['PATH']}"
    return subprocess.run(
        command, capture_output=True, text=True, env={**os.environ, "PATH": path}, timeout=60
    )


@pytest.mark.parametrize("trouble", APT_GET)
def test_it_says_in_one_line_what_it_could_not_install_and_fails(checkout, trouble):
    ran = run_setup(checkout, "missing", APT_GET[trouble])
    assert ran.returncode != 0
    (line,) = ran.stderr.splitlines()
    assert line.startswith("setup.sh: apt-get could not"), line


def test_with_nothing_missing_it_asks_apt_for_nothing(checkout):
    ran = run_setup(checkout, "there", "#!/bin/sh\necho asked >&2\nexit 1\n")
    assert ran.returncode == 0, ran.stderr
    assert ran.stderr == ""


def test_without_root_or_sudo_it_says_so_in_one_line(tmp_path):
    if os.geteuid() != 0:
        pytest.skip("run as root: it takes the place of a user who is not")
    # A user who is not root, on a system without sudo: every command but sudo.
    checkout = tempfile.mkdtemp()
    os.chmod(checkout, 0o755)
    shutil.copytree(
        SCRIPTS, os.path.join(checkout, "scripts"), ignore=shutil.ignore_patterns("tests", "__pycache__")
    )
    with open(os.path.join(checkout, "scripts", "debian-packages.txt"), "a") as f:
        f.write("\n[missing]\nnumarel-not-a-package\n")
    commands = os.path.join(checkout, "bin")
    os.mkdir(commands)
    for folder in ("/usr/bin", "/bin"):
        for name in os.listdir(folder):
            if name != "sudo" and not os.path.exists(os.path.join(commands, name)):
                os.symlink(os.path.join(folder, name), os.path.join(commands, name))
    os.chmod(commands, 0o755)
    try:
        ran = subprocess.run(
            [
                "setpriv",
                "--reuid=nobody",
                "--regid=nogroup",
                "--clear-groups",
                "env",
                "-i",
                f"HOME={checkout}",
                f"PATH={commands}",
                os.path.join(checkout, "scripts", "setup.sh"),
                "missing",
            ],
            capture_output=True,
            text=True,
            timeout=60,
        )
    finally:
        shutil.rmtree(checkout)
    assert ran.returncode != 0
    (line,) = ran.stderr.splitlines()
    assert line == "setup.sh: installing numarel-not-a-package needs root, and this system has no sudo", line


def test_a_root_that_cannot_be_made_is_said_in_one_line_and_nothing_of_it_is_kept(tmp_path):
    if os.geteuid() != 0:
        pytest.skip("run as root: through sudo, mmdebstrap would not be the stand-in")
    commands = tmp_path / "bin"
    commands.mkdir()
    # mmdebstrap that fails part way, as it does without Debian's mirror.
    (commands / "mmdebstrap").write_text(
        '#!/bin/sh\nfor target; do :; done\nmkdir -p "$target/etc"\n'
        'echo "I: downloading packages"\necho "E: apt-get update failed: no mirror" >&2\nexit 1\n'
    )
    (commands / "mmdebstrap").chmod(0o755)
    cache = tmp_path / "cache"
    ran = subprocess.run(
        [os.path.join(SCRIPTS, "in-debian.sh"), "13", "true"],
        capture_output=True,
        text=True,
        timeout=300,
        env={**os.environ, "PATH": f"{commands}:{os.environ['PATH']}", "XDG_CACHE_HOME": str(cache)},
    )
    assert ran.returncode != 0
    (line,) = ran.stderr.splitlines()
    said = "in-debian.sh: could not make a Debian 13 root (no way to Debian's mirror?): "
    assert line == said + "E: apt-get update failed: no mirror", line
    assert os.listdir(cache / "numarel") == []
