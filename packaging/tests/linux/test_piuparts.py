# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The Debian package as Debian's own QA tries it, with piuparts, on a base of
this release made as the project makes its roots (mmdebstrap, kept in the
cache folder): installed with its dependencies alone, removed, purged with
nothing left behind, and installed, removed and installed again. Installed so,
it loads exactly what it depends on: each package it names owns something
that the program loads as it starts on X11 and on Wayland (no display there
to open: Qt has loaded its platform plugin by then). And on Debian 13, the
upgrade a user makes: Debian 12 with its package installed, upgraded to 13,
then this release's package over it (where the test command has brought
Debian 12's package, build/earlier/). piuparts needs root: as root, or as a
user who may sudo."""

import glob
import os
import re
import shutil
import subprocess

import pytest

from shipping import run

CODENAMES = {"12": "bookworm", "13": "trixie"}
LOADED = "loaded"


def this_release():
    with open("/etc/os-release") as f:
        fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    return fields.get("VERSION_ID", "").strip('"')


def as_root():
    if os.geteuid() == 0:
        return []
    if subprocess.run(["sudo", "-n", "true"], capture_output=True).returncode == 0:
        return ["sudo", "-n"]
    pytest.skip("piuparts needs root, and sudo would ask for a password")


def base(facts, release):
    """A base system of the release, made once as the project makes its roots."""
    folder = os.path.join(facts.cache, "piuparts")
    tarball = os.path.join(folder, f"debian{release}.tar.gz")
    if not os.path.exists(tarball):
        os.makedirs(folder, exist_ok=True)
        # Made whole or not at all: a stopped run leaves nothing to be trusted.
        run(*as_root(), "mmdebstrap", "--quiet", "--variant=apt", CODENAMES[release], f"{tarball}.new.tar.gz")
        os.replace(f"{tarball}.new.tar.gz", tarball)
    return tarball


def piuparts(*arguments, log):
    ran = subprocess.run(
        [*as_root(), "piuparts", "--log-file", log, *arguments], capture_output=True, text=True
    )
    assert ran.returncode == 0, open(log).read()[-6000:] if os.path.exists(log) else ran.stdout + ran.stderr


@pytest.fixture(scope="module")
def deb(facts):
    (made,) = glob.glob(os.path.join(facts.deb_folder, f"numarel_{facts.deb_version}_*.deb"))
    return made


# Run by piuparts in its chroot once the package is installed: what the
# program loads as it starts, on X11 and on Wayland, each file with the
# package that holds it.
LOADS = """#!/bin/sh
set -e
out={out}
for platform in xcb wayland; do
    LD_DEBUG=libs QT_QPA_PLATFORM=$platform DISPLAY=:99 WAYLAND_DISPLAY=numarel-none XDG_RUNTIME_DIR=/tmp \\
        numarel >/dev/null 2>"$out/$platform.log" || true
done
# dpkg knows a file by the path its package gives it: where /lib is /usr/lib,
# a library may be known by either.
owner() {{
    for path in "$1" "$(readlink -f "$1")" "${{1#/usr}}" "/usr$1"; do
        dpkg -S "$path" 2>/dev/null | cut -d: -f1 | head -n 1 | grep . && return
    done
}}
sed -n 's/.*calling init: //p' "$out"/xcb.log "$out"/wayland.log | sort -u | while read -r file; do
    echo "$(owner "$file") $file"
done >"$out/{loaded}"
dpkg-query -W -f='${{Depends}}' numarel >"$out/depends"
"""


def test_piuparts_installs_removes_purges_and_installs_again_and_it_loads_what_it_depends_on(
    facts, deb, tmp_path
):
    release = this_release()
    if release not in CODENAMES:
        pytest.skip(f"no base for Debian {release}")
    out = tmp_path / "out"
    scripts = tmp_path / "scripts"
    out.mkdir()
    scripts.mkdir()
    os.chmod(tmp_path, 0o755)
    os.chmod(out, 0o777)
    (scripts / "post_install_numarel_loads").write_text(LOADS.format(out=out, loaded=LOADED))
    os.chmod(scripts / "post_install_numarel_loads", 0o755)
    piuparts(
        f"--basetgz={base(facts, release)}",
        f"--distribution={CODENAMES[release]}",
        "--install-remove-install",
        "--no-upgrade-test",
        f"--scriptsdir={scripts}",
        f"--bindmount={out}",
        deb,
        log=str(tmp_path / "piuparts.log"),
    )

    loaded = [line.split(" ", 1) for line in (out / LOADED).read_text().splitlines()]
    owners = {owner for owner, _ in loaded}
    files = [os.path.basename(file) for _, file in loaded]
    # It started on each platform as far as loading its plugin.
    assert "libqxcb.so" in files and "libqwayland-generic.so" in files, files
    depends = [re.match(r"\s*([^\s(|]+)", part).group(1) for part in (out / "depends").read_text().split(",")]
    for package in depends:
        assert package in owners, f"it depends on {package}, and loads nothing of it ({sorted(owners)})"


# Once the package is removed, piuparts puts back the base as it was, less
# what the upgrade of the base alone took away. Debian 12's apt brought GnuTLS
# (libgnutls30), which Debian 13's apt no longer needs: upgraded alone, the
# base keeps it; upgraded with the program's Qt, whose libgnutls30t64 breaks
# it, it goes, and only Debian 12 has it to put back. Debian 12 is asked
# for it while piuparts puts the base back, and forgotten before piuparts
# compares what is left.
RESTORE = {
    "pre_remove_numarel_debian12": """#!/bin/sh
set -e
mirror=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list)
cat >/etc/apt/sources.list.d/numarel-debian12.list <<END
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://security.debian.org/debian-security bookworm-security main
END
apt-get update -qq
""",
    "post_test_numarel_debian12": """#!/bin/sh
rm -f /etc/apt/sources.list.d/numarel-debian12.list
""",
}


def test_the_upgrade_from_debian_12_to_13_takes_this_package_over_debian_12s(facts, deb, tmp_path):
    earlier = glob.glob(os.path.join(facts.source, "build", "earlier", "numarel_*~deb12_*.deb"))
    if this_release() != "13" or not earlier:
        pytest.skip("on Debian 13, with Debian 12's package in build/earlier (the test command brings it)")
    # Debian 12's package where Debian 12's apt finds it, as if it came from a repository.
    repo = tmp_path / "repo"
    repo.mkdir()
    for path in earlier:
        shutil.copy(path, repo)
    (repo / "Packages").write_text(run("dpkg-scanpackages", "--multiversion", ".", cwd=repo))
    scripts = tmp_path / "scripts"
    scripts.mkdir()
    for name, script in RESTORE.items():
        (scripts / name).write_text(script)
        os.chmod(scripts / name, 0o755)
    os.chmod(tmp_path, 0o755)
    piuparts(
        f"--basetgz={base(facts, '12')}",
        "--distribution=bookworm",
        "--distribution=trixie",
        f"--extra-repo=deb [trusted=yes] file://{repo} ./",
        f"--bindmount={repo}",
        f"--scriptsdir={scripts}",
        deb,
        log=str(tmp_path / "piuparts.log"),
    )
