#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The Windows installer, as an administrator deploys it, under Wine's
msiexec, silently (/qn), in a Wine folder of its own that writes no menu
entries into this machine's desktop. In turn: it installs for the whole
machine, with a Start menu entry and an entry in the installed programs; a
later version (the same files, made as version 1.01) replaces it; the older one
is then refused; removing the later one leaves no file, entry or key behind.

    msi-test.py DOWNLOADS_DIR VERSION
"""

import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import make_downloads as downloads  # beside this file

here = os.path.dirname(os.path.abspath(__file__))

folder, version = sys.argv[1:3]
name = f"numarel-{version}-windows-x86_64"
LATER = "1.01"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
failures = []


def check(condition, what):
    print(f"{'ok' if condition else 'FAIL'}: {what}")
    if not condition:
        failures.append(what)


with tempfile.TemporaryDirectory() as work:
    prefix = os.path.join(work, "wine")
    env = {
        **os.environ,
        "WINEPREFIX": prefix,
        "WINEDEBUG": "-all",
        # No .NET or HTML engine to offer, and no menu entries on this machine.
        "WINEDLLOVERRIDES": "mscoree,mshtml,winemenubuilder.exe=",
        "DISPLAY": "",
    }

    def wine(*command):
        done = subprocess.run(["wine", *command], env=env, capture_output=True, text=True)
        subprocess.run(["wineserver", "--wait"], env=env, check=True)
        return done

    def msiexec(*arguments):
        return wine("msiexec", *arguments, "/qn").returncode

    def key(path):
        """A registry key's values, or None where the key is not there."""
        done = wine("reg", "query", path)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2]
        return values

    drive = os.path.join(prefix, "drive_c")
    installed = os.path.join(drive, "Program Files", "Numarel")
    # A machine-wide installer's Start menu entry: in the menu of all users on
    # Windows; Wine's msiexec puts it in the installing user's own menu.
    menus = [
        os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs"),
        os.path.join(drive, "users", os.environ.get("USER", "root"), "AppData", "Roaming", "Microsoft"),
    ]
    menus[1] = os.path.join(menus[1], "Windows", "Start Menu", "Programs")

    def shortcut_there():
        return any(os.path.exists(os.path.join(menu, "Numarel.lnk")) for menu in menus)

    def product_icon():
        """The icon the installed programs show: the file that Windows Installer
        records for the product (Installer\\Products), read back."""
        done = wine("reg", "query", r"HKLM\Software\Classes\Installer\Products", "/s")
        icons = [
            line.split("REG_SZ", 1)[1].strip() for line in done.stdout.splitlines() if "ProductIcon" in line
        ]
        if len(icons) != 1 or not icons[0].lower().startswith("c:\\"):
            return None
        with open(os.path.join(drive, *icons[0][3:].split("\\")), "rb") as f:
            return f.read()

    def files():
        return sorted(
            os.path.relpath(os.path.join(d, f), installed).replace(os.sep, "/")
            for d, _, names in os.walk(installed)
            for f in names
        )

    # The zip's files, and a later version of the installer made from them.
    stage = os.path.join(work, "stage")
    with zipfile.ZipFile(os.path.join(folder, f"{name}.zip")) as z:
        z.extractall(work)
    os.rename(os.path.join(work, name), stage)
    wanted = sorted(
        os.path.relpath(os.path.join(d, f), stage) for d, _, names in os.walk(stage) for f in names
    )
    with open(os.path.join(stage, "numarel.exe"), "rb") as f:
        exe = f.read()
    icon = os.path.join(here, "..", "icons", "numarel.ico")
    later = os.path.join(work, "later.msi")
    downloads.make_msi(shutil.copytree(stage, os.path.join(work, "later")), LATER, icon, later, 946684800)
    this = os.path.join(folder, f"{name}.msi")

    wine("wineboot", "--init")

    # Made for the whole machine (which Windows honours and Wine's msiexec only
    # partly: see the Start menu above), and as every version of Numarel.
    exported = subprocess.run(["msiinfo", "export", this, "Property"], capture_output=True)
    properties = dict(line.split("\t", 1) for line in exported.stdout.decode("cp1252").splitlines()[3:])
    check(properties.get("ALLUSERS") == "1", "the installer installs for all users (ALLUSERS=1)")
    upgrade = "{%s}" % str(downloads.UPGRADE_CODE).upper()
    check(properties.get("UpgradeCode") == upgrade, "with the upgrade code that ties the versions together")

    check(msiexec("/i", this) == 0, f"msiexec /i {name}.msi /qn succeeds")
    check(files() == wanted, "Program Files\\Numarel holds the zip's files")
    with open(os.path.join(installed, "numarel.exe"), "rb") as f:
        check(f.read() == exe, "the installed numarel.exe is the zip's, byte for byte")
    check(shortcut_there(), "a Start menu entry")
    product = "{%s}" % downloads.product_code(version)
    entry = key(f"{UNINSTALL}\\{product}") or {}
    check(
        entry.get("DisplayName") == "Numarel", f"installed programs list Numarel: {entry.get('DisplayName')}"
    )
    check(entry.get("Publisher") == "Numarel", f"with its publisher: {entry.get('Publisher')}")
    check(entry.get("DisplayVersion") == version, f"version {version}: {entry.get('DisplayVersion')}")
    with open(icon, "rb") as f:
        check(product_icon() == f.read(), "and its icon")

    # A later version replaces it.
    check(msiexec("/i", later) == 0, f"version {LATER} installs over it")
    check(key(f"{UNINSTALL}\\{product}") is None, f"version {version} is gone from the installed programs")
    later_product = "{%s}" % downloads.product_code(LATER)
    check(
        (key(f"{UNINSTALL}\\{later_product}") or {}).get("DisplayVersion") == LATER,
        f"version {LATER} is listed",
    )
    check(files() == wanted and shortcut_there(), "its files and Start menu entry are there")

    # The older one is refused, and changes nothing.
    check(msiexec("/i", this) != 0, f"version {version} is refused over {LATER}")
    check(key(f"{UNINSTALL}\\{product}") is None, f"version {version} is not listed")
    check(key(f"{UNINSTALL}\\{later_product}") is not None, f"version {LATER} still is")

    # Removed, it leaves nothing behind.
    check(msiexec("/x", later) == 0, f"msiexec /x removes version {LATER}")
    check(not os.path.exists(installed), "Program Files\\Numarel is gone")
    check(not shortcut_there(), "the Start menu entry is gone")
    check(key(f"{UNINSTALL}\\{later_product}") is None, "so is the entry in the installed programs")
    check(key(r"HKLM\Software\Numarel") is None, "and the program's key")

if failures:
    sys.exit("FAIL: " + "; ".join(failures))
print("installer test passed")
