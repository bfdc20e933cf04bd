# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The Windows installer, as an administrator deploys it, under Wine's
msiexec, silently (/qn), in a Wine folder of its own. The tests run in order,
on one machine: it installs for the whole machine, with a Start menu entry and
an entry in the installed programs; a later version (the same files, made as
version 1.01) replaces it; the older one is then refused; removing the later
one leaves no file, entry or key behind."""

import os
import shutil
import subprocess
import zipfile
from dataclasses import dataclass

import pytest

import make_downloads as downloads  # beside the installer's inputs
from shipping import read

LATER = "1.01"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"


@dataclass
class Machine:
    """A Windows machine under Wine: its drive, and the installers to put on it."""

    environment: dict
    drive: str
    this: str
    later: str
    wanted: list
    exe: bytes
    icon: bytes

    def wine(self, *command):
        done = subprocess.run(["wine", *command], env=self.environment, capture_output=True, text=True)
        subprocess.run(["wineserver", "--wait"], env=self.environment, check=True)
        return done

    def msiexec(self, *arguments):
        return self.wine("msiexec", *arguments, "/qn").returncode

    def key(self, path):
        """A registry key's values, or None where the key is not there."""
        done = self.wine("reg", "query", path)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2]
        return values

    def listed(self, version):
        """The installed programs' entry of that version, or None."""
        return self.key(f"{UNINSTALL}\\{{{downloads.product_code(version)}}}")

    @property
    def installed(self):
        return os.path.join(self.drive, "Program Files", "Numarel")

    def files(self):
        return sorted(
            os.path.relpath(os.path.join(d, f), self.installed).replace(os.sep, "/")
            for d, _, names in os.walk(self.installed)
            for f in names
        )

    def shortcut(self):
        """Whether the Start menu has its entry. A machine-wide installer's entry
        is in the menu of all users on Windows; Wine's msiexec puts it in the
        installing user's own menu."""
        user = os.path.join("users", os.environ.get("USER", "root"), "AppData", "Roaming")
        menus = [
            os.path.join(self.drive, folder, "Microsoft", "Windows", "Start Menu", "Programs")
            for folder in ("ProgramData", user)
        ]
        return any(os.path.exists(os.path.join(menu, "Numarel.lnk")) for menu in menus)

    def product_icon(self):
        """The icon the installed programs show: the file that Windows Installer
        records for the product (Installer\\Products), read back."""
        done = self.wine("reg", "query", r"HKLM\Software\Classes\Installer\Products", "/s")
        icons = [
            line.split("REG_SZ", 1)[1].strip() for line in done.stdout.splitlines() if "ProductIcon" in line
        ]
        if len(icons) != 1 or not icons[0].lower().startswith("c:\\"):
            return None
        return read(os.path.join(self.drive, *icons[0][3:].split("\\")), "rb")


@pytest.fixture(scope="module")
def machine(facts, tmp_path_factory):
    work = tmp_path_factory.mktemp("msi")
    prefix = work / "wine"
    # No display: the installer runs silently.
    environment = {**os.environ, **facts.wine, "WINEPREFIX": str(prefix), "DISPLAY": ""}
    # The zip's files, and a later version of the installer made from them.
    stage = work / "stage"
    with zipfile.ZipFile(os.path.join(facts.downloads_folder, f"{facts.downloads}.zip")) as z:
        z.extractall(work)
    os.rename(work / facts.downloads, stage)
    wanted = sorted(
        os.path.relpath(os.path.join(d, f), stage) for d, _, names in os.walk(stage) for f in names
    )
    later = str(work / "later.msi")
    downloads.make_msi(
        shutil.copytree(stage, work / "later"), LATER, facts.vendor, facts.icon, later, 946684800
    )
    made = Machine(
        environment,
        str(prefix / "drive_c"),
        os.path.join(facts.downloads_folder, f"{facts.downloads}.msi"),
        later,
        wanted,
        read(stage / "numarel.exe", "rb"),
        read(facts.icon, "rb"),
    )
    made.wine("wineboot", "--init")
    return made


def test_it_is_made_for_the_whole_machine_as_every_version_of_numarel(machine):
    # Which Windows honours, and Wine's msiexec only partly (see Machine.shortcut).
    exported = subprocess.run(
        ["msiinfo", "export", machine.this, "Property"], capture_output=True, check=True
    )
    properties = dict(line.split("\t", 1) for line in exported.stdout.decode("cp1252").splitlines()[3:])
    assert properties.get("ALLUSERS") == "1"
    # The upgrade code ties the versions together.
    assert properties.get("UpgradeCode") == "{%s}" % str(downloads.UPGRADE_CODE).upper()


def test_it_installs_with_a_start_menu_entry_and_an_entry_in_the_installed_programs(machine, facts):
    assert machine.msiexec("/i", machine.this) == 0
    assert machine.files() == machine.wanted
    with open(os.path.join(machine.installed, "numarel.exe"), "rb") as f:
        assert f.read() == machine.exe
    assert machine.shortcut()
    entry = machine.listed(facts.version) or {}
    assert entry.get("DisplayName") == "Numarel"
    assert entry.get("Publisher") == facts.vendor
    assert entry.get("DisplayVersion") == facts.version
    assert machine.product_icon() == machine.icon


def test_a_later_version_replaces_it(machine, facts):
    assert machine.msiexec("/i", machine.later) == 0
    assert machine.listed(facts.version) is None
    assert (machine.listed(LATER) or {}).get("DisplayVersion") == LATER
    assert machine.files() == machine.wanted and machine.shortcut()


def test_the_older_one_is_then_refused_and_changes_nothing(machine, facts):
    assert machine.msiexec("/i", machine.this) != 0
    assert machine.listed(facts.version) is None
    assert machine.listed(LATER) is not None


def test_removed_it_leaves_nothing_behind(machine):
    assert machine.msiexec("/x", machine.later) == 0
    assert not os.path.exists(machine.installed)
    assert not machine.shortcut()
    assert machine.listed(LATER) is None
    assert machine.key(r"HKLM\Software\Numarel") is None
