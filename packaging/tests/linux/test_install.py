# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""A staged install holds the program, its desktop entry, icons, AppStream
metadata and manual pages, and the validators accept them: English by
default, Spanish beside it, one summary everywhere."""

import os
import re
import subprocess

import pytest

from shipping import read, run

RESUMEN = "Comprueba los dígitos de control de un código de cuenta bancaria español"


@pytest.fixture(scope="module")
def stage(facts):
    """The install rules' files, in a folder of their own (made anew)."""
    stage = os.path.join(facts.build, "stage")
    subprocess.run(["rm", "-rf", stage], check=True)
    run("cmake", "--install", facts.build, "--prefix", stage)
    return stage


@pytest.fixture(scope="module")
def installed(stage, facts):
    share = os.path.join(stage, "share")
    return {
        "program": os.path.join(stage, "bin", "numarel"),
        "desktop": os.path.join(share, "applications", f"{facts.app_id}.desktop"),
        "metainfo": os.path.join(share, "metainfo", f"{facts.app_id}.metainfo.xml"),
        "icon": os.path.join(share, "icons", "hicolor", "scalable", "apps", f"{facts.app_id}.svg"),
        "manual": os.path.join(share, "man", "man1", "numarel.1.gz"),
    }


@pytest.fixture(scope="module")
def entry(installed):
    return read(installed["desktop"]).splitlines()


@pytest.fixture(scope="module")
def metainfo(installed):
    return read(installed["metainfo"])


def test_it_installs_the_program_and_its_files(installed):
    assert os.access(installed["program"], os.X_OK)
    for path in installed.values():
        assert os.path.getsize(path) > 0, path
    assert read(installed["icon"])[:200].count("<svg") == 1


def test_the_validators_accept_them(installed, stage):
    subprocess.run(["desktop-file-validate", installed["desktop"]], check=True)
    # The strictest validation there is. AppStream 1.0 (Debian 13) warns of a
    # missing homepage, and Numarel has none.
    strict = ["--no-net", "--strict"]
    if " 0." not in run("appstreamcli", "--version"):
        strict.append("--override=url-homepage-missing=pedantic")
    subprocess.run(["appstreamcli", "validate", *strict, "--pedantic", installed["metainfo"]], check=True)
    # That entry, metadata and icon agree, as a software centre reads them.
    subprocess.run(["appstreamcli", "validate-tree", *strict, stage], check=True)


def test_the_entry_starts_the_program_with_its_icon(entry, facts):
    assert "Exec=numarel" in entry
    assert f"Icon={facts.app_id}" in entry


@pytest.mark.parametrize("key", ["GenericName", "Comment", "Keywords"])
def test_the_entry_is_english_with_spanish_beside_it(entry, key):
    assert any(line.startswith(f"{key}=") for line in entry)
    assert any(line.startswith(f"{key}[es]=") for line in entry)


def test_one_summary_everywhere(entry, metainfo, facts):
    assert f"Comment={facts.summary}" in entry
    assert f"Comment[es]={RESUMEN}" in entry
    assert f"<summary>{facts.summary}</summary>" in metainfo
    assert f'<summary xml:lang="es">{RESUMEN}</summary>' in metainfo


def test_the_metadata_names_the_release_and_licence(metainfo, facts):
    assert f'<release version="{facts.version}"' in metainfo
    assert "<project_license>MIT</project_license>" in metainfo


def test_the_metadata_describes_it_in_spanish_too(metainfo):
    assert len(re.findall(r"<p>", metainfo)) == len(re.findall(r'<p xml:lang="es">', metainfo)) > 0


def test_the_manual_page_reads(installed):
    assert "takes no options" in run("man", "-l", installed["manual"])
