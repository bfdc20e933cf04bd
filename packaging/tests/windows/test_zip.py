# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""What a Windows user downloads: the zip and the installer that cpack makes,
each with its sum, and the program in the zip, read as Windows reads it
(pefile): one program that needs no DLL but Windows' own, hardened, with its
version, icon and manifest, and with it the notices that the licences of its
parts ask for, each file once. The downloads are made here, where the
installer's and the signing's tests find them."""

import os
import re
import xml.etree.ElementTree as ElementTree
import zipfile

import pefile
import pytest

from shipping import packaged, read, sha256


@pytest.fixture(scope="module")
def downloads(facts):
    return packaged(facts, facts.downloads_folder)


@pytest.fixture(scope="module")
def zipped(downloads, facts):
    """The zip's files, by their names inside its one folder."""
    with zipfile.ZipFile(os.path.join(downloads, f"{facts.downloads}.zip")) as z:
        return {
            entry[len(facts.downloads) + 1 :]: z.read(entry)
            for entry in z.namelist()
            if not entry.endswith("/")
        }


@pytest.fixture(scope="module")
def readme(zipped):
    return zipped["README.txt"].decode()


@pytest.fixture(scope="module")
def pe(zipped):
    return pefile.PE(data=zipped["numarel.exe"])


@pytest.mark.parametrize("kind", ["zip", "msi"])
def test_each_download_has_its_sum_beside_it(downloads, facts, kind):
    # In the form sha256sum -c reads.
    name = f"{facts.downloads}.{kind}"
    assert read(os.path.join(downloads, f"{name}.sha256")).split() == [
        sha256(os.path.join(downloads, name)),
        name,
    ]


def test_the_zip_holds_each_file_once_and_nothing_else(downloads, facts):
    # The program, its licence and README, what Qt's licence asks to go with
    # it, and the compiler runtime's terms.
    with zipfile.ZipFile(os.path.join(downloads, f"{facts.downloads}.zip")) as z:
        entries = [e[len(facts.downloads) + 1 :] for e in z.namelist() if not e.endswith("/")]
    assert len(entries) == len(set(entries))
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
        f"source/numarel-{facts.version}-source.tar.gz",
    ]
    assert sorted(entries) == sorted(expected)
    for licence in ("LGPL-3.0-only.txt", "GPL-3.0-only.txt"):
        assert f"qt/LICENSES/{licence}" in licences


def test_the_readme_is_spanish_first_then_english(readme):
    assert "\r\n" in readme
    spanish, english = readme.split("(English)")
    assert "Licencia Pública General" in spanish and "«Comprobar»" in spanish
    assert "GNU Lesser General Public License version 3" in english.replace("\r\n", " ")


def test_the_readme_names_the_qt_inside_and_only_the_modules_linked(readme, facts):
    named = re.findall(r"Qt (\d+\.\d+\.\d+) \(([^)]*)\)", readme.replace("\r\n", " "))
    assert [version for version, _ in named] == [facts.qt_version] * 2
    for _, modules in named:
        assert re.findall(r"\b[A-Z]\w+\b", modules.replace("módulos", "").replace("modules", "")) == list(
            facts.qt_modules
        )


def test_the_program_is_a_windows_program_for_x86_64(pe):
    assert pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]
    assert pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]
    # Two builds of one commit are the same, byte for byte: no time stamp.
    assert pe.FILE_HEADER.TimeDateStamp == 0


def test_the_program_is_hardened(pe, zipped):
    # Address space layout randomisation, also above 4 GiB, and no executing data.
    for flag in ("DYNAMIC_BASE", "HIGH_ENTROPY_VA", "NX_COMPAT"):
        assert (
            pe.OPTIONAL_HEADER.DllCharacteristics
            & pefile.DLL_CHARACTERISTICS[f"IMAGE_DLLCHARACTERISTICS_{flag}"]
        )
    # The stack protector's and fortify's runtime (libssp) is linked in.
    assert b"stack smashing detected" in zipped["numarel.exe"]
    assert b"buffer overflow detected" in zipped["numarel.exe"]


def test_the_program_imports_windows_own_dlls_only(pe, zipped):
    # Qt and the compiler's runtime are inside.
    imported = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
    print(f"numarel.exe: {len(zipped['numarel.exe']) / 2**20:.1f} MiB, imports {', '.join(imported)}")
    for dll in imported:
        assert not dll.startswith(("qt6", "lib")) and dll not in ("zlib1.dll", "libssp-0.dll"), dll


def test_the_program_loads_only_kernel32_and_the_c_runtime_as_it_starts(pe):
    """Windows loads what a program imports before any of its code runs, from
    the program's folder first for all but its KnownDLLs; numarel.exe loads
    every other DLL once it has said where from (window/systemdlls.cpp)."""
    at_start = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    # API sets are names the loader maps to system DLLs: no file has them.
    assert {dll for dll in at_start if not dll.startswith("api-ms-win-")} == {"kernel32.dll", "msvcrt.dll"}


def test_the_program_holds_no_path_of_the_machine_that_built_it(zipped, facts):
    """Neither the folders it was built in nor its Qt's: two builds anywhere are
    the same, and it points Qt at no folder on the disk."""
    program = zipped["numarel.exe"]
    for path in (
        facts.source,
        facts.build,
        facts.cache,
        os.path.expanduser("~"),
        "/home/",
        "/root/",
        "/tmp/",
    ):
        for form in (path.encode(), path.encode("utf-16-le")):
            assert form not in program, path
    assert re.search(rb"qt_prfxpath=[^\0]", program) is None


def test_the_program_says_its_version_in_spanish(pe, facts):
    strings = {}
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    assert strings.get("FileVersion") == facts.version
    assert strings.get("ProductVersion") == facts.version
    assert strings.get("OriginalFilename") == "numarel.exe"
    # Task Manager shows the description as the program's name.
    assert strings.get("FileDescription") == "Numarel"
    assert strings.get("LegalCopyright", "").startswith("© ")
    assert "cuenta bancaria española" in strings.get("Comments", "")


def test_the_program_has_its_icon(pe):
    kinds = [entry.id for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries]
    assert pefile.RESOURCE_TYPE["RT_GROUP_ICON"] in kinds


@pytest.fixture(scope="module")
def manifest(pe):
    """The application manifest, as Windows reads it when it starts the program."""
    (kind,) = [e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries if e.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]]
    (name,) = kind.directory.entries
    # The one Windows reads for a program.
    assert name.id == 1
    data = name.directory.entries[0].data.struct
    return ElementTree.fromstring(pe.get_data(data.OffsetToData, data.Size))


NS = {
    "v3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "dpi2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
}


def test_the_manifest_runs_it_as_the_user_on_windows_10_and_11_aware_of_each_monitor(manifest):
    level = manifest.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", NS)
    assert level is not None and level.get("level") == "asInvoker"
    systems = [
        s.get("Id")
        for s in manifest.findall("compat:compatibility/compat:application/compat:supportedOS", NS)
    ]
    assert systems == ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"]
    awareness = manifest.find("v3:application/v3:windowsSettings/dpi2016:dpiAwareness", NS)
    assert awareness is not None and awareness.text == "PerMonitorV2"
