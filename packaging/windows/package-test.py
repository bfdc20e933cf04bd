#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""What a Windows user downloads: the zip that `cpack` makes, and the program in
it, read as Windows reads it (pefile): one program that needs no DLL but
Windows' own, hardened, with its version and icon, and with it the notices
that the licences of its parts ask for.

    package-test.py BUILD_DIR VERSION
"""

import os
import subprocess
import sys
import tempfile
import zipfile

import pefile

build, version = sys.argv[1:3]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


with tempfile.TemporaryDirectory() as out:
    subprocess.run(
        ["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "ZIP", "-B", out],
        check=True,
        capture_output=True,
    )
    name = f"numarel-{version}-windows-x86_64"
    with zipfile.ZipFile(os.path.join(out, f"{name}.zip")) as z:
        files = set(z.namelist())
        for wanted in (
            "numarel.exe",
            "LICENSE.txt",
            "README.txt",
            "qt/LICENSES/LGPL-3.0-only.txt",
            "qt/LICENSES/GPL-3.0-only.txt",
            "qt/THIRD-PARTY.txt",
            f"source/numarel-{version}-source.tar.gz",
        ):
            check(f"{name}/{wanted}" in files, f"the zip lacks {wanted}")
        check(any(f.startswith(f"{name}/qt/qt6-base_") and f.endswith(".dsc") for f in files), "no Qt source")
        readme = z.read(f"{name}/README.txt").decode()
        exe = z.read(f"{name}/numarel.exe")

check("GNU Lesser General Public License version 3" in readme.replace("\r\n", " "), "README names no LGPL")
check("\r\n" in readme, "README.txt has Unix line ends")

pe = pefile.PE(data=exe)
check(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"], "not x86-64")
check(
    pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"], "not a GUI program"
)
# Two builds of one commit are the same, byte for byte: no time stamp.
check(pe.FILE_HEADER.TimeDateStamp == 0, f"time stamp {pe.FILE_HEADER.TimeDateStamp}")

# Address space layout randomisation, also above 4 GiB, and no executing data.
flags = pe.OPTIONAL_HEADER.DllCharacteristics
for flag in ("DYNAMIC_BASE", "HIGH_ENTROPY_VA", "NX_COMPAT"):
    check(flags & pefile.DLL_CHARACTERISTICS[f"IMAGE_DLLCHARACTERISTICS_{flag}"], f"no {flag}")
# The stack protector's and fortify's runtime (libssp) is linked in.
check(b"stack smashing detected" in exe, "no stack protector")
check(b"buffer overflow detected" in exe, "no fortify runtime")

# Windows' own DLLs only: Qt and the compiler's runtime are inside.
imported = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
for dll in imported:
    check(
        not dll.startswith(("qt6", "lib")) and dll not in ("zlib1.dll", "libssp-0.dll"),
        f"imports {dll}",
    )

# Its version information says 1.00.
strings = {}
for info in pe.FileInfo[0]:
    if info.Key == b"StringFileInfo":
        for table in info.StringTable:
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
check(strings.get("FileVersion") == version, f"FileVersion {strings.get('FileVersion')}")
check(strings.get("ProductVersion") == version, f"ProductVersion {strings.get('ProductVersion')}")
check(strings.get("OriginalFilename") == "numarel.exe", "OriginalFilename")
# And its icon is the program's.
kinds = [entry.id for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries]
check(pefile.RESOURCE_TYPE["RT_GROUP_ICON"] in kinds, "no icon")

print(f"numarel.exe: {len(exe) / 2**20:.1f} MiB, imports {', '.join(imported)}")
print(f"version information: {strings}")
if failures:
    sys.exit("FAIL: " + "; ".join(failures))
print("windows package test passed")
