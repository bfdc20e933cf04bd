#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Which releases the built Debian package installs on, and on which of its
dependencies the others refuse it: apt simulates installing it on an empty
system of each release, in a set-up of its own, from that release's package
index (Debian's from the mirror this system's apt uses, kept between runs in
the folder given; Ubuntu's, which cannot be reached from here, from the copy
below).

    releases-test.py DEB_FOLDER VERSION CACHE_FOLDER
"""

import glob
import os
import re
import subprocess
import sys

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
    ("qt6-qpa-plugins", QT_NOBLE, None),
    ("fonts-liberation", "1:2.1.5-3", None),
    ("libc6", "2.39-0ubuntu8", None),
    ("libgcc-s1", "14-20240412-0ubuntu1", None),
    ("libstdc++6", "14-20240412-0ubuntu1", None),
]

# Release, package (named after the Debian release it was built on), and the
# dependency that refuses it there (None: it installs).
EXPECTED = [
    ("Debian 12", "deb12", None),
    ("Debian 13", "deb12", None),
    ("Ubuntu 24.04", "deb12", None),
    ("Debian 12", "deb13", "libqt6core6t64"),
    ("Debian 13", "deb13", None),
    ("Ubuntu 24.04", "deb13", "libqt6core6t64"),
]
DEBIAN = {"Debian 12": "bookworm", "Debian 13": "trixie"}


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
    sys.exit(f"releases-test.py: apt has no mirror for {release}")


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


def prepare(root, sources):
    """An empty system whose apt knows these sources, with their indexes."""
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


def system(release, cache):
    root = os.path.join(cache, release.replace(" ", "-").lower())
    if release in DEBIAN:
        suite = DEBIAN[release]
        sources = f"deb [signed-by={KEYRING}] {debian_mirror()} {suite} main\n"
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
    prepare(root, sources)
    return root


def refused_on(root, deb):
    """None where apt would install deb, else the dependencies it names."""
    simulated = apt(root, "install", "--simulate", "--no-install-recommends", deb)
    output = simulated.stdout + simulated.stderr
    if simulated.returncode == 0:
        assert re.search(r"^Inst numarel ", output, re.M), output
        return None
    refused = re.findall(r"^ numarel : (?:Pre)?Depends: (\S+)", output, re.M)
    assert refused, output
    return refused


def main(folder, version, cache):
    (deb,) = glob.glob(os.path.join(os.path.abspath(folder), f"numarel_{version}_*.deb"))
    built = re.search(r"~(deb\d+)$", version).group(1)
    failures = 0
    for release, package, expected in EXPECTED:
        if package != built:
            continue
        refused = refused_on(system(release, cache), deb)
        seen = "installs" if refused is None else f"refused on {', '.join(refused)}"
        right = refused is None if expected is None else refused is not None and expected in refused
        print(f"{'ok' if right else 'FAIL'}: {os.path.basename(deb)} on {release}: {seen}")
        failures += not right
    print(f"{len([e for e in EXPECTED if e[1] == built]) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(f"usage: {sys.argv[0]} DEB_FOLDER VERSION CACHE_FOLDER")
    sys.exit(main(*sys.argv[1:]))
