# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The Debian package of a release build: its fields, its dependencies (those
the binary needs and those loaded at run time, and nothing a user must not
get), its files, the hardening of its binary, and what apt and lintian say of
it. The package is made here, where the releases' test finds it."""

import glob
import gzip
import os
import re
import subprocess

import pytest

from shipping import packaged, run, sha256


@pytest.fixture(scope="module")
def deb(facts):
    (made,) = glob.glob(os.path.join(packaged(facts, facts.deb_folder), f"numarel_{facts.deb_version}_*.deb"))
    return made


def field(deb, name):
    return run("dpkg-deb", "--field", deb, name).strip()


def listed(deb, name):
    """The packages a field names, without their versions."""
    return [re.match(r"\s*(\S+)", part).group(1) for part in field(deb, name).split(",")]


@pytest.fixture(scope="module")
def unpacked(deb, facts):
    folder = os.path.join(facts.deb_folder, "unpacked")
    run("dpkg-deb", "--extract", deb, folder)
    return folder


def test_its_fields(deb, facts):
    assert field(deb, "Package") == "numarel"
    assert field(deb, "Version") == facts.deb_version
    assert field(deb, "Maintainer")
    # Debian's descriptions are English; the summary is the desktop entry's and AppStream's.
    assert field(deb, "Description").splitlines()[0] == facts.summary


# What the binary links, and the platform plugin Qt loads by name beside X11's
# (libqt6gui6 has that): Wayland's. Debian 13's Qt libraries carry the 64-bit
# time transition's suffix, t64. (That it loads each, piuparts_test.)
@pytest.mark.parametrize(
    "needed",
    [
        "libqt6widgets6",
        "libqt6gui6",
        "libqt6core6",
        "libc6",
        "libstdc++6",
        "qt6-wayland",
    ],
)
def test_it_depends_on_what_it_needs(deb, needed):
    assert needed in listed(deb, "Depends") or f"{needed}t64" in listed(deb, "Depends")


# What it uses where it is there: the font drawn to the window's widths, and
# Qt's own texts in Spanish.
@pytest.mark.parametrize("wanted", ["fonts-liberation", "qt6-translations-l10n"])
def test_it_recommends_what_it_uses_where_it_is_there(deb, wanted):
    assert wanted in listed(deb, "Recommends")
    assert wanted not in listed(deb, "Depends")


# Sanitizer runtimes and the developer tools' libraries belong to test builds only.
@pytest.mark.parametrize(
    "unwanted",
    [
        "libasan",
        "libubsan",
        "liblsan",
        "libtsan",
        "libgtest",
        "libbenchmark",
        "libxdo",
        "libatspi",
        "libxtst",
        # Qt's VNC and touch plugins, which it does not load, and with them a
        # network stack it never uses.
        "qt6-qpa-plugins",
    ],
)
def test_it_depends_on_nothing_users_must_not_get(deb, unwanted):
    assert not [name for name in listed(deb, "Depends") if name.startswith(unwanted)]


def test_its_files(deb, facts):
    files = [line.split()[-1] for line in run("dpkg-deb", "--contents", deb).splitlines()]
    share = "./usr/share"
    for expected in (
        "./usr/bin/numarel",
        f"{share}/applications/{facts.app_id}.desktop",
        f"{share}/metainfo/{facts.app_id}.metainfo.xml",
        f"{share}/icons/hicolor/scalable/apps/{facts.app_id}.svg",
        f"{share}/icons/hicolor/48x48/apps/{facts.app_id}.png",
        f"{share}/doc/numarel/copyright",
        f"{share}/doc/numarel/changelog.gz",
        f"{share}/man/man1/numarel.1.gz",
        f"{share}/man/es/man1/numarel.1.gz",
    ):
        assert expected in files


def test_its_installed_size_is_dpkgs_count(deb):
    """Each file's size in KiB, rounded up, and one for each directory or link."""
    counted = 0
    for line in run("dpkg-deb", "--contents", deb).splitlines():
        mode, _, size = line.split()[:3]
        counted += (int(size) + 1023) // 1024 if mode.startswith("-") else 1
    assert int(field(deb, "Installed-Size")) == counted


def test_its_sum_is_beside_it(deb):
    with open(f"{deb}.sha256") as f:
        assert f.read().split() == [sha256(deb), os.path.basename(deb)]


def test_its_binary_looks_for_libraries_where_the_system_does_alone(unpacked):
    binary = os.path.join(unpacked, "usr", "bin", "numarel")
    dynamic = run("readelf", "--dynamic", binary)
    assert "(RUNPATH)" not in dynamic and "(RPATH)" not in dynamic, dynamic


def test_its_binary_is_stripped_and_hardened(unpacked):
    binary = os.path.join(unpacked, "usr", "bin", "numarel")
    assert ", stripped" in run("file", binary)
    # The hardening that Debian's own binaries have; fortify, stack clash and
    # control flow depend on what the code happens to use, and are not asked here.
    said = subprocess.run(["hardening-check", binary], capture_output=True, text=True).stdout
    print(said)
    for line in (
        "Position Independent Executable: yes",
        "Stack protected: yes",
        "Read-only relocations: yes",
        "Immediate binding: yes",
    ):
        assert line in said


def test_its_changelog_has_this_version(unpacked, facts):
    with gzip.open(os.path.join(unpacked, "usr", "share", "doc", "numarel", "changelog.gz"), "rt") as f:
        assert f.readline().startswith(f"numarel ({facts.deb_version})")


def test_it_installs_on_the_release_it_was_built_for(deb):
    simulated = subprocess.run(
        ["apt-get", "install", "--simulate", "--no-install-recommends", os.path.realpath(deb)],
        capture_output=True,
        text=True,
    )
    assert simulated.returncode == 0, simulated.stdout + simulated.stderr
    assert re.search(r"^Inst numarel ", simulated.stdout, re.M), simulated.stdout


def test_lintian_finds_no_error_or_warning(deb):
    # What remains is explained beside the setting that causes it.
    said = subprocess.run(
        ["lintian", "--pedantic", "--display-info", "--display-experimental", deb],
        capture_output=True,
        text=True,
    ).stdout
    print(said)
    assert not re.search(r"^[EW]: ", said, re.M)


def test_an_override_shows_its_reason_alone(deb):
    # Lintian shows the comment above an override as its reason: the
    # overrides file's licence header is not part of it.
    said = subprocess.run(["lintian", "--show-overrides", deb], capture_output=True, text=True).stdout
    overridden = re.findall(r"^O: ", said, re.M)
    reasons = re.findall(r"^N: (.*)$", said, re.M)
    assert not overridden or reasons, said
    assert not any("SPDX" in line for line in reasons), said
