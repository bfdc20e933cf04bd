# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""numarel.exe trusts nothing that a stranger leaves beside it or on the disk,
tried under Wine as an attacker would: a DLL named for each DLL it loads by
name, put beside it (where Windows looks first for any DLL that is not one of
its KnownDLLs), and Qt's own files (qt.conf, logging rules, translations,
plugins) put beside it and in folders on C: where a Qt could look. None of
them is loaded or read, and the program works as it does without them.

Wine is told to prefer a DLL it finds to its own, as Windows does ("n,b").
Each planted DLL leaves a mark when it is loaded; what the program opens is
read from Wine's trace of its file calls."""

import json
import os
import shutil
import subprocess
from pathlib import Path

import pefile
import pytest

import desktop
from desktop import BOX_TITLE, TITLE
from test_windows import TIMEOUT, activate, box_says, type_code
from x11 import key

# The DLLs that Windows 10 and 11 load from their system folder whatever the
# program's folder holds (HKLM\SYSTEM\CurrentControlSet\Control\Session
# Manager\KnownDLLs), and ntdll, which every process has before it starts.
KNOWN_DLLS = {
    "advapi32.dll",
    "clbcatq.dll",
    "combase.dll",
    "comdlg32.dll",
    "coml2.dll",
    "difxapi.dll",
    "gdi32.dll",
    "gdiplus.dll",
    "imagehlp.dll",
    "imm32.dll",
    "kernel32.dll",
    "msctf.dll",
    "msvcrt.dll",
    "normaliz.dll",
    "nsi.dll",
    "ole32.dll",
    "oleaut32.dll",
    "psapi.dll",
    "rpcrt4.dll",
    "sechost.dll",
    "setupapi.dll",
    "shcore.dll",
    "shell32.dll",
    "shlwapi.dll",
    "user32.dll",
    "wldap32.dll",
    "ws2_32.dll",
    "ntdll.dll",
}


def known(dll):
    # API sets are names the loader maps to system DLLs; no file has them.
    return dll.lower() in KNOWN_DLLS or dll.lower().startswith(("api-ms-win-", "ext-ms-win-"))


def windows_path(path):
    """The path as a Windows program under Wine names it (Z: is /)."""
    return "Z:" + str(path).replace("/", "\\")


def loaded_by_name(program, delay_loaded):
    """Each DLL the program loads by name that is not a KnownDLL, with the
    functions it takes from it: those its import table names, at start, and
    those it loads on first use (delay-loaded: the .def files its build made
    for them, whose functions are all it may take)."""
    dlls = {}
    pe = pefile.PE(program, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    for entry in pe.DIRECTORY_ENTRY_IMPORT:
        dlls[entry.dll.decode()] = [i.name.decode() for i in entry.imports if i.name]
    for definition in Path(delay_loaded).glob("*.def"):
        lines = definition.read_text().splitlines()
        dlls[lines[0].split('"')[1]] = [
            line.strip() for line in lines[lines.index("EXPORTS") + 1 :] if line.strip()
        ]
    return {dll: functions for dll, functions in dlls.items() if not known(dll)}


class Planter:
    """Builds DLLs, with MinGW-w64's compiler, that leave a mark (a file named
    after them in the marks folder) as Windows loads them."""

    def __init__(self, compiler, work):
        self.compiler = compiler
        self.work = work
        self.marks = work / "marks"
        self.marks.mkdir(parents=True)

    def dll(self, path, exports=(), metadata=None):
        """A DLL at path exporting these functions (each does nothing) and,
        given as bytes, a Qt plugin's metadata as Qt 6 reads it from a file."""
        path.parent.mkdir(parents=True, exist_ok=True)
        name = f"{path.parent.name}-{path.name}"
        source = self.work / f"{name}.cpp"
        mark = windows_path(self.marks / name).replace("\\", "\\\\")
        section = ""
        if metadata is not None:
            data = ", ".join(str(b) for b in metadata)
            section = f"""
__attribute__((section(".qtmetadata"), used)) const unsigned char metadata[] = {{{data}}};
struct QPluginMetaData {{ const void *data; unsigned long long size; }};
extern "C" __declspec(dllexport) QPluginMetaData qt_plugin_query_metadata_v2()
{{ return {{metadata + 12, sizeof metadata - 12}}; }}
extern "C" __declspec(dllexport) void *qt_plugin_instance() {{ return nullptr; }}
"""
        source.write_text(
            f"""#include <windows.h>
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{{
    if (reason == DLL_PROCESS_ATTACH)
        CloseHandle(CreateFileW(L"{mark}", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return TRUE;
}}
extern "C" int planted() {{ return 0; }}
{section}"""
        )
        definition = self.work / f"{name}.def"
        definition.write_text(
            f"LIBRARY {path.name}\nEXPORTS\n" + "".join(f"{function}=planted\n" for function in exports)
        )
        subprocess.run(
            [self.compiler, "-shared", "-static", "-o", path, source, definition], check=True, timeout=120
        )

    def made(self):
        """The marks left so far: the planted DLLs that were loaded."""
        return sorted(mark.name for mark in self.marks.iterdir())


@pytest.fixture
def planter(request, tmp_path):
    compiler = request.config.getoption("--mingw")
    if not compiler:
        pytest.skip("no MinGW-w64 compiler given (--mingw)")
    return Planter(compiler, tmp_path / "planted")


@pytest.fixture
def program_folder(tmp_path, numarel):
    """A folder of the program's own, as the zip unpacks into Downloads."""
    folder = tmp_path / "Downloads" / "numarel"
    folder.mkdir(parents=True)
    shutil.copy(numarel[-1], folder / "numarel.exe")
    return folder


def check_works(screen):
    """The window comes up, and Comprobar says what it should."""
    activate(screen.find_window(TITLE, TIMEOUT))
    code, said = desktop.CHECKS["right"]
    type_code(*code)
    key("Return")  # on Comprobar
    box, says = box_says(screen)
    assert says == [BOX_TITLE, said, desktop.BOX_BUTTON]
    key("Return")
    screen.gone(box, TIMEOUT)


def test_no_dll_beside_it_is_loaded(request, program_folder, planter, screen):
    delay_loaded = request.config.getoption("--delay-loaded")
    dlls = loaded_by_name(program_folder / "numarel.exe", delay_loaded)
    assert "VERSION.dll" in dlls and "UxTheme.dll" in dlls, dlls.keys()
    for dll, functions in dlls.items():
        planter.dll(program_folder / dll, functions)
    overrides = ",".join(Path(dll).stem for dll in dlls) + "=n,b"
    started = desktop.Program(
        "wine",
        program_folder / "numarel.exe",
        WINEDLLOVERRIDES=f"{os.environ.get('WINEDLLOVERRIDES', '')};{overrides}",
    )
    try:
        screen.pid = started.pid
        try:
            check_works(screen)
        finally:
            # Where the window never comes, what was loaded says why.
            assert planter.made() == []
    finally:
        started.stop()


# Qt plugins, with their metadata as moc writes it for a platform and a style
# (CBOR: the IID, the class's name and the keys), after Qt's magic header for
# a Qt 6.8 plugin of the baseline x86-64.
def cbor_text(text):
    data = text.encode()
    return (bytes([0x60 | len(data)]) if len(data) < 24 else bytes([0x78, len(data)])) + data


def plugin_metadata(iid, class_name, key):
    return (
        b"QTMETADATA !"
        + bytes([1, 6, 8, 1])
        + bytes([0xA3, 0x02])
        + cbor_text(iid)
        + bytes([0x03])
        + cbor_text(class_name)
        + bytes([0x04, 0xA1])
        + cbor_text("Keys")
        + bytes([0x81])
        + cbor_text(key)
    )


PLUGINS = {
    "platforms/qwindows.dll": plugin_metadata(
        "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3",
        "QWindowsIntegrationPlugin",
        "windows",
    ),
    "styles/qmodernwindowsstyle.dll": plugin_metadata(
        "org.qt-project.Qt.QStyleFactoryInterface", "QModernWindowsStylePlugin", "windows11"
    ),
}


@pytest.fixture
def c_drive():
    """Drive C: of the Wine folder the program runs in, and a way to put files
    there that are removed once the test ends (the folder is kept between runs)."""
    drive = Path(os.environ["WINEPREFIX"]) / "drive_c"
    made = []

    def put(relative):
        path = drive / relative
        top = drive / Path(relative).parts[0]
        if not top.exists():
            made.append(top)
        return path

    put.drive = drive
    yield put
    for path in made:
        shutil.rmtree(path, ignore_errors=True)


def plant_qt_files(folder, planter, translations):
    """What a Qt reads from its folder: qt.conf (which points Qt at the folder
    itself), logging rules that turn on every debug message, Qt's Spanish texts
    (another language's, under the Spanish name) and plugins."""
    folder.mkdir(parents=True, exist_ok=True)
    settings = (
        f"[Paths]\nPrefix={windows_path(folder)}\nTranslations=translations\nPlugins=plugins\n"
        "[Platforms]\nWindowsArguments=fontengine=gdi,darkmode=0\n"
    )
    for conf in ("qt.conf", "qt6.conf"):
        (folder / conf).write_text(settings)
    (folder / "qtlogging.ini").write_text("[Rules]\n*.debug=true\n")
    (folder / "translations").mkdir(exist_ok=True)
    for qm in ("qtbase_es.qm", "qtbase_es_ES.qm"):
        shutil.copy(translations / "qtbase_de.qm", folder / "translations" / qm)
    for plugin, metadata in PLUGINS.items():
        planter.dll(folder / plugin, metadata=metadata)
        planter.dll(folder / "plugins" / plugin, metadata=metadata)
    return [folder / name for name in ("qt.conf", "qt6.conf", "qtlogging.ini", "translations", "plugins")] + [
        folder / plugin.split("/")[0] for plugin in PLUGINS
    ]


def test_no_file_of_qts_is_read(request, program_folder, planter, c_drive, uiaread_path, screen):
    translations = Path(request.config.getoption("--qt-translations"))
    user = os.environ.get("USER") or os.environ.get("LOGNAME") or "root"
    planted = plant_qt_files(program_folder, planter, translations)
    # Where a Qt built in a user's cache folder would look on C:, where the
    # logging rules of every Qt program are, for all users and for this one.
    planted += plant_qt_files(c_drive("home/tester/.cache/numarel/windows-qt"), planter, translations)
    planted += plant_qt_files(c_drive("Qt/6.8.2/mingw_64"), planter, translations)
    for rules in ("ProgramData/QtProject", f"users/{user}/AppData/Local/QtProject"):
        folder = c_drive(rules)
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "qtlogging.ini").write_text("[Rules]\n*.debug=true\n")
        planted.append(folder / "qtlogging.ini")

    trace = program_folder.parent / "trace"
    with open(trace, "wb") as traced:
        started = subprocess.Popen(
            ["wine", program_folder / "numarel.exe"],
            env={**os.environ, "WINEDEBUG": "-all,trace+file"},
            stderr=traced,
        )
    try:
        screen.pid = started.pid
        check_works(screen)
        # Qt's own texts: the field's context menu, in the program's Spanish.
        activate(screen.find_window(TITLE, TIMEOUT))
        key("Tab", "Tab", "shift+F10")  # from Comprobar to Entidad
        read = subprocess.run(
            ["wine", uiaread_path, "popup"], capture_output=True, text=True, timeout=TIMEOUT * 2
        )
        assert read.returncode == 0, read.stderr
        entries = [json.loads(line)["name"].split("\t")[0] for line in read.stdout.splitlines()]
        key("Escape")
        assert "Deshacer" in entries and "Pegar" in entries, entries
    finally:
        started.kill()
        started.wait()

    # Wine's trace names each file a call opens or looks for, its backslashes
    # doubled: none of those planted, nor any file of Qt's by its name.
    said = trace.read_text(errors="replace").lower()
    assert "numarel.exe" in said, "no trace of the program's file calls"
    for path in planted:
        assert windows_path(path).lower().replace("\\", "\\\\") not in said, path
    for name in ("qt.conf", "qt6.conf", "qtlogging.ini", "qtbase_"):
        assert name not in said, name
    assert planter.made() == []
