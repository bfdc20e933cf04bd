#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""What a Windows user downloads: the zip that `cpack` makes (beside the
installer, which msi-test.py tests), each with its sum, and the program in it,
read as Windows reads it (pefile): one program that needs no DLL but Windows'
own, hardened, with its version, icon and manifest, and with it the notices
that the licences of its parts ask for, each file once.

    package-test.py BUILD_DIR VERSION OUTPUT_DIR
"""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

import pefile

build, version, out = sys.argv[1:4]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


# Made anew, where the installer's test finds them.
shutil.rmtree(out, ignore_errors=True)
subprocess.run(
    ["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out],
    check=True,
    capture_output=True,
)
name = f"numarel-{version}-windows-x86_64"
# Beside each download its sum, in the form sha256sum -c reads.
for download in (f"{name}.zip", f"{name}.msi"):
    with open(os.path.join(out, f"{download}.sha256")) as f:
        summed = f.read().split()
    with open(os.path.join(out, download), "rb") as f:
        check(summed == [hashlib.sha256(f.read()).hexdigest(), download], f"{download}'s sum reads {summed}")
with zipfile.ZipFile(os.path.join(out, f"{name}.zip")) as z:
    entries = [entry[len(name) + 1 :] for entry in z.namelist() if not entry.endswith("/")]
    readme = z.read(f"{name}/README.txt").decode()
    exe = z.read(f"{name}/numarel.exe")

# Each file once, and nothing else: the program, its licence and README, what
# Qt's licence asks to go with it, and the compiler runtime's terms.
licences = [entry for entry in entries if entry.startswith("qt/LICENSES/")]
(dsc,) = [entry for entry in entries if entry.startswith("qt/qt6-base_") and entry.endswith(".dsc")]
patches = [entry for entry in entries if entry.startswith("qt/") and entry.endswith(".patch")]
expected = [
    "numarel.exe",
    "LICENSE.txt",
    "README.txt",
    dsc,
    *patches,
    "qt/THIRD-PARTY.txt",
    *licences,
    "mingw-w64/gcc-runtime.txt",
    "mingw-w64/mingw-w64-runtime.txt",
    f"source/numarel-{version}-source.tar.gz",
]
check(len(entries) == len(set(entries)), "a file is in the zip twice")
check(
    sorted(entries) == sorted(expected),
    f"the zip holds {sorted(set(entries) ^ set(expected))} apart from the list",
)
for licence in ("LGPL-3.0-only.txt", "GPL-3.0-only.txt"):
    check(f"qt/LICENSES/{licence}" in licences, f"no Qt licence {licence}")

# Spanish first, English after, each naming the Qt inside and its licence.
check("\r\n" in readme, "README.txt has Unix line ends")
spanish, english = readme.split("(English)")
check("Licencia Pública General" in spanish and "«Comprobar»" in spanish, "README.txt is not Spanish first")
check("GNU Lesser General Public License version 3" in english.replace("\r\n", " "), "README names no LGPL")
# Which Qt, and only the modules the program links.
named = re.findall(r"Qt (\d+\.\d+\.\d+) \(([^)]*)\)", readme.replace("\r\n", " "))
check(
    len(named) == 2 and all("Test" not in modules for _, modules in named), f"README.txt names Qt as {named}"
)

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
# Task Manager shows the description as the program's name.
check(strings.get("FileDescription") == "Numarel", f"FileDescription {strings.get('FileDescription')}")
check(strings.get("LegalCopyright", "").startswith("© "), f"LegalCopyright {strings.get('LegalCopyright')}")
check("cuenta bancaria española" in strings.get("Comments", ""), f"Comments {strings.get('Comments')}")
# And its icon is the program's.
kinds = [entry.id for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries]
check(pefile.RESOURCE_TYPE["RT_GROUP_ICON"] in kinds, "no icon")


def manifest():
    """The application manifest, as Windows reads it when it starts the program."""
    (kind,) = [e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries if e.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]]
    (name,) = kind.directory.entries
    check(name.id == 1, f"the manifest is resource {name.id}, not the one Windows reads for a program")
    data = name.directory.entries[0].data.struct
    return ElementTree.fromstring(pe.get_data(data.OffsetToData, data.Size))


ns = {
    "v1": "urn:schemas-microsoft-com:asm.v1",
    "v3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "dpi2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
}
app = manifest()
level = app.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", ns)
check(level is not None and level.get("level") == "asInvoker", "the manifest does not run it as the user")
systems = [
    system.get("Id")
    for system in app.findall("compat:compatibility/compat:application/compat:supportedOS", ns)
]
check(
    systems == ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"],
    f"supported systems {systems}, not Windows 10 and 11",
)
awareness = app.find("v3:application/v3:windowsSettings/dpi2016:dpiAwareness", ns)
check(awareness is not None and awareness.text == "PerMonitorV2", "not aware of each monitor's scale (v2)")

print(f"numarel.exe: {len(exe) / 2**20:.1f} MiB, imports {', '.join(imported)}")
print(f"version information: {strings}")
if failures:
    sys.exit("FAIL: " + "; ".join(failures))
print("windows package test passed")
