# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Which releases the built Debian package installs on, as the README's table
of downloads tells users: apt simulates installing it on an empty system of
each release, in a set-up of its own, from that release's package index
(Debian's from the mirror this system's apt uses, kept in the cache folder;
Ubuntu's, which cannot be reached from here, from the copy below). Every row
of the table is either simulated here or says that it is not tested."""

import glob
import os
import re
import subprocess

import pytest

KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"

# Ubuntu 24.04 LTS "noble" (with Linux Mint 22, Zorin OS 18 and LliureX 25 on
# it), as its release pocket publishes them for amd64: the packages that
# numarel depends on, with their names, versions and Provides. Written down by
# hand from Ubuntu's package pages, as Ubuntu's archive is out of this
# machine's reach; their own dependencies are left out. Its 64-bit time
# transition renamed the Qt libraries with the suffix t64, each providing its
# old name at its own version.
QT_NOBLE = "6.4.2+dfsg-21.1build5"
NOBLE = [
    ("libqt6core6t64", QT_NOBLE, f"libqt6core6 (= {QT_NOBLE})"),
    ("libqt6gui6t64", QT_NOBLE, f"libqt6gui6 (= {QT_NOBLE})"),
    ("libqt6widgets6t64", QT_NOBLE, f"libqt6widgets6 (= {QT_NOBLE})"),
    # Nothing asks for a version of it: written down as Debian 12's, which noble's is built from.
    ("qt6-wayland", "6.4.2-1", None),
    ("fonts-liberation", "1:2.1.5-3", None),
    ("libc6", "2.39-0ubuntu8", None),
    ("libgcc-s1", "14-20240412-0ubuntu1", None),
    ("libstdc++6", "14-20240412-0ubuntu1", None),
]

# The systems simulated here: Debian's releases by code name, Ubuntu's from the copy above.
DEBIAN = {"Debian 12": "bookworm", "Debian 13": "trixie"}
SIMULATED = [*DEBIAN, "Ubuntu 24.04"]

# Where a package is refused, the dependency that refuses it: Debian 13's asks
# for its QtCore under the 64-bit time transition's name, at Qt 6.8.
REFUSED_ON = {"deb13": "libqt6core6t64"}


def download_table(readme):
    """The README's table of which package each release takes: {release: (packages, said)},
    release the first name in its row, packages the releases' names of those it names
    ("deb12"...), said the row's words."""
    with open(readme) as f:
        text = f.read()
    table = re.search(r"^\| Release \| Package \|\n\|[-|]+\|\n((?:\|.*\|\n)+)", text, re.M)
    assert table, "the README has no table of packages"
    rows = {}
    for line in table.group(1).splitlines():
        releases, said = (cell.strip() for cell in line.strip("|").split("|"))
        rows[releases.split(",")[0]] = (set(re.findall(r"`numarel_[^`~]+~(deb\d+)_amd64\.deb`", said)), said)
    return rows


def debian_mirror():
    """Where this system's apt gets Debian's packages of its own release."""
    with open("/etc/os-release") as f:
        release = re.search(r"^VERSION_CODENAME=(\w+)", f.read(), re.M).group(1)
    targets = subprocess.run(
        ["apt-get", "indextargets", "--format", "$(REPO_URI) $(RELEASE)", "Identifier: Packages"],
        check=True,
        capture_output=True,
        text=True,
    ).stdout.split("\n")
    for target in targets:
        uri, _, suite = target.partition(" ")
        if suite == release:
            return uri
    pytest.fail(f"apt has no mirror for {release}")


def apt(root, *arguments):
    """apt-get, in the set-up below root, as a user may run it."""
    with open(os.path.join(root, "apt.conf"), "w") as f:
        f.write(
            f'Dir "{root}/";\n'
            f'Dir::State::status "{root}/status";\n'
            'Acquire::Languages "none";\n'
            'APT::Architectures { "amd64"; };\n'
            'Dir::Etc::Preferences "/dev/null";\n'
            'Dir::Etc::PreferencesParts "/dev/null";\n'
            # Its folders are the user's: as root, apt need not hand them to _apt.
            'APT::Sandbox::User "root";\n'
        )
    return subprocess.run(
        ["apt-get", *arguments],
        env={**os.environ, "APT_CONFIG": f"{root}/apt.conf"},
        capture_output=True,
        text=True,
    )


def system(release, cache):
    """An empty system of the release whose apt knows its packages, with their indexes."""
    root = os.path.join(cache, "apt", release.replace(" ", "-").lower())
    if release in DEBIAN:
        sources = f"deb [signed-by={KEYRING}] {debian_mirror()} {DEBIAN[release]} main\n"
    else:
        index = os.path.join(root, "index")
        os.makedirs(index, exist_ok=True)
        with open(os.path.join(index, "Packages"), "w") as f:
            for name, version, provides in NOBLE:
                f.write(f"Package: {name}\nVersion: {version}\nArchitecture: amd64\n")
                f.write(f"Provides: {provides}\n" if provides else "")
                f.write(f"Filename: pool/{name}_{version}_amd64.deb\nSize: 1\n\n")
        # A file of this test's own, unsigned.
        sources = f"deb [trusted=yes] file:{index} ./\n"
    for folder in (
        "etc/apt/apt.conf.d",
        "etc/apt/sources.list.d",
        "var/lib/apt/lists/partial",
        "var/cache/apt/archives/partial",
    ):
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    with open(os.path.join(root, "etc/apt/sources.list"), "w") as f:
        f.write(sources)
    open(os.path.join(root, "status"), "w").close()
    updated = apt(root, "update")
    assert updated.returncode == 0 and "W: " not in updated.stderr, updated.stdout + updated.stderr
    return root


def refused_on(apt_said):
    """Every dependency that apt names as unmet for numarel (apt names the
    package once, then lists the others below it)."""
    block = re.search(r"^ numarel : ((?:.*\n)(?:\s+(?:Pre)?Depends: .*\n)*)", apt_said, re.M)
    assert block, apt_said
    return re.findall(r"(?:Pre)?Depends: (\S+)", block.group(1))


@pytest.fixture(scope="module")
def deb(facts):
    (deb,) = glob.glob(os.path.join(facts.deb_folder, f"numarel_{facts.deb_version}_*.deb"))
    return deb


@pytest.fixture(scope="module")
def built(facts):
    """The release the package was built for: deb12, deb13..."""
    return re.search(r"~(deb\d+)$", facts.deb_version).group(1)


@pytest.fixture(scope="module")
def table(facts):
    return download_table(os.path.join(facts.source, "README.md"))


def test_the_readme_says_what_is_tested_and_what_is_not(table):
    assert set(SIMULATED) <= set(table), f"the README's table lacks {set(SIMULATED) - set(table)}"
    for release, (packages, said) in table.items():
        if release not in SIMULATED:
            assert not packages and re.search(r"not tested|^none$", said), f"{release}: {said}"


@pytest.mark.parametrize("release", SIMULATED)
def test_it_installs_where_the_readme_says_and_nowhere_else(release, deb, built, table, facts):
    takes = built in table[release][0]
    simulated = apt(system(release, facts.cache), "install", "--simulate", "--no-install-recommends", deb)
    said = simulated.stdout + simulated.stderr
    if takes:
        assert simulated.returncode == 0, said
        assert re.search(r"^Inst numarel ", said, re.M), said
    else:
        assert simulated.returncode != 0, f"{os.path.basename(deb)} installs on {release}"
        assert REFUSED_ON[built] in refused_on(said), said
