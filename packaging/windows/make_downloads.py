#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Makes what Windows users download from the files that the install rules
staged: NAME.zip, and NAME.msi, the installer, with msitools' wixl. Two builds
of one version are the same, byte for byte: in the zip, every file bears the
release's date and nothing else of the build; in the installer,

- the product code is derived from the upgrade code and the version (each
  version is a product of its own; the upgrade code ties them together);
- the files' times in the cabinet, and the package's own times, are the
  release's date;
- the package code, which wixl draws at random, is derived from the rest of
  the package: two packages with different contents never share one.

Where a certificate to sign with is given, numarel.exe is signed before it goes
into either, and the installer once made (osslsigncode): in the environment,
NUMAREL_SIGNING_CERTIFICATE names a PKCS#12 file, NUMAREL_SIGNING_PASSWORD_FILE
a file that holds its password, if it has one, and NUMAREL_TIMESTAMP_URL a
time-stamping server (RFC 3161), if one is to vouch for the time of signing.

    make_downloads.py STAGE_DIR NAME VERSION VENDOR ICON OUTPUT_DIR RELEASE_DATE
"""

import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import uuid
from xml.sax.saxutils import escape

import olefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from make_zip import epoch_of, make_zip  # noqa: E402

# Every version of Numarel is an upgrade of the one before: never change it.
UPGRADE_CODE = uuid.UUID("3c0b8e4a-5d7f-4f4b-9b8e-2e5a0c6d7f11")
WXS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "numarel.wxs")

# The summary information's properties that differ from one wixl run to the next.
SUMMARY = "\x05SummaryInformation"
PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM = 9, 12, 13
VT_LPSTR, VT_FILETIME = 30, 64


def product_code(version):
    return str(uuid.uuid5(UPGRADE_CODE, f"Numarel {version}")).upper()


def filetime(epoch):
    return (epoch + 11644473600) * 10_000_000


def summary_values(stream):
    """Where each property of the first property set starts: {id: (type, offset)}."""
    (section,) = struct.unpack_from("<I", stream, 44)
    (count,) = struct.unpack_from("<I", stream, section + 4)
    values = {}
    for n in range(count):
        pid, offset = struct.unpack_from("<II", stream, section + 8 + 8 * n)
        (kind,) = struct.unpack_from("<I", stream, section + offset)
        values[pid] = (kind, section + offset + 4)
    return values


def set_summary(path, package_code, epoch):
    with olefile.OleFileIO(path, write_mode=True) as msi:
        stream = bytearray(msi.openstream(SUMMARY).read())
        values = summary_values(stream)
        for pid in (PID_CREATE_DTM, PID_LASTSAVE_DTM):
            kind, at = values[pid]
            assert kind == VT_FILETIME
            struct.pack_into("<Q", stream, at, filetime(epoch))
        kind, at = values[PID_REVNUMBER]
        assert kind == VT_LPSTR
        (length,) = struct.unpack_from("<I", stream, at)
        code = ("{%s}" % package_code).encode() + b"\0"
        assert len(code) == length, "the package code's place has another size"
        stream[at + 4 : at + 4 + length] = code
        msi.write_stream(SUMMARY, bytes(stream))


def file_list(stage):
    """The staged files as components of the installer, one each (wixl-heat
    would name folders at random). Names derive from the file's path, and
    wixl derives each component's GUID from where it installs."""

    def ident(kind, path):
        return kind + hashlib.sha1(path.encode()).hexdigest()[:32].upper()

    components = []

    def folder(path, indent):
        lines = []
        entries = sorted(os.listdir(os.path.join(stage, path) if path else stage))
        for name in entries:
            relative = f"{path}/{name}" if path else name
            if os.path.isdir(os.path.join(stage, relative)):
                lines.append(f'{indent}<Directory Id="{ident("dir", relative)}" Name="{escape(name)}">')
                lines += folder(relative, indent + "  ")
                lines.append(f"{indent}</Directory>")
            else:
                component = ident("cmp", relative)
                components.append(component)
                lines.append(f'{indent}<Component Id="{component}" Guid="*" Win64="yes">')
                source = escape(relative)
                lines.append(
                    f'{indent}  <File Id="{ident("fil", relative)}" Source="{source}" KeyPath="yes"/>'
                )
                lines.append(f"{indent}</Component>")
        return lines

    tree = folder("", "      ")
    return "\n".join(
        [
            '<?xml version="1.0" encoding="utf-8"?>',
            '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">',
            "  <Fragment>",
            '    <DirectoryRef Id="INSTALLDIR">',
            *tree,
            "    </DirectoryRef>",
            '    <ComponentGroup Id="Files">',
            *[f'      <ComponentRef Id="{component}"/>' for component in components],
            "    </ComponentGroup>",
            "  </Fragment>",
            "</Wix>",
            "",
        ]
    )


def sign(path):
    """Signs a program or an installer in place, where a certificate is given."""
    certificate = os.environ.get("NUMAREL_SIGNING_CERTIFICATE")
    if not certificate:
        return
    command = ["osslsigncode", "sign", "-pkcs12", certificate, "-h", "sha256", "-n", "Numarel"]
    if os.environ.get("NUMAREL_SIGNING_PASSWORD_FILE"):
        command += ["-readpass", os.environ["NUMAREL_SIGNING_PASSWORD_FILE"]]
    if os.environ.get("NUMAREL_TIMESTAMP_URL"):
        command += ["-ts", os.environ["NUMAREL_TIMESTAMP_URL"]]
    signed = path + ".signed"
    subprocess.run(command + ["-in", path, "-out", signed], check=True, stdout=subprocess.DEVNULL)
    os.replace(signed, path)


def make_msi(stage, version, vendor, icon, output, epoch):
    for folder, _, names in os.walk(stage):
        for name in names:
            os.utime(os.path.join(folder, name), (epoch, epoch))
    with tempfile.TemporaryDirectory() as work:
        listing = os.path.join(work, "files.wxs")
        with open(listing, "w") as out:
            out.write(file_list(stage))
        defines = {
            "Version": version,
            "Manufacturer": vendor,
            "ProductCode": product_code(version),
            "UpgradeCode": str(UPGRADE_CODE).upper(),
            # wixl finds files by relative names only, in the folder it runs
            # in (the stage) and in those of the files it reads.
            "Icon": "numarel.ico",
        }
        shutil.copy(icon, os.path.join(work, "numarel.ico"))
        command = ["wixl", "--arch", "x64", "--output", os.path.abspath(output), WXS, listing]
        for name, value in defines.items():
            command += ["--define", f"{name}={value}"]
        subprocess.run(command, check=True, cwd=stage)
    # The package code last, from everything else.
    set_summary(output, "00000000-0000-0000-0000-000000000000", epoch)
    with open(output, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    set_summary(output, str(uuid.uuid5(UPGRADE_CODE, digest)).upper(), epoch)


if __name__ == "__main__":
    stage, name, version, vendor, icon, out, date = sys.argv[1:]
    epoch = epoch_of(date)
    sign(os.path.join(stage, "numarel.exe"))
    make_zip(stage, name, os.path.join(out, f"{name}.zip"), epoch)
    make_msi(stage, version, vendor, icon, os.path.join(out, f"{name}.msi"), epoch)
    sign(os.path.join(out, f"{name}.msi"))
