# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Signing what Windows users download, with a certificate authority made for
the test and thrown away with it: given a certificate (as a release gives
one), cpack signs numarel.exe before it goes into the zip and the installer,
and the installer itself; the signatures verify against that authority; and
numarel.exe, its signature removed, is the unsigned program, byte for byte."""

import os
import shlex
import subprocess
import zipfile

import pytest

from shipping import cpack, read, run


def openssl(*arguments, cwd):
    run("openssl", *[word for part in arguments for word in shlex.split(part)], cwd=cwd)


@pytest.fixture(scope="module")
def authority(tmp_path_factory):
    """An authority, and a code-signing certificate from it in a PKCS#12 file
    with a password, as a signer keeps it."""
    work = tmp_path_factory.mktemp("authority")
    openssl(
        "req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2",
        "-subj '/CN=Numarel test authority' -addext basicConstraints=critical,CA:TRUE",
        "-addext keyUsage=critical,keyCertSign",
        cwd=work,
    )
    openssl(
        "req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj '/CN=Numarel test signer'",
        cwd=work,
    )
    (work / "signer.ext").write_text(
        "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n"
    )
    openssl(
        "x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out signer.pem -days 2",
        "-extfile signer.ext",
        cwd=work,
    )
    (work / "password").write_text("a password of the test's own\n")
    openssl(
        "pkcs12 -export -out signer.p12 -inkey signer.key -in signer.pem -passout file:password", cwd=work
    )
    return work


@pytest.fixture(scope="module")
def signed(authority, facts):
    """The downloads, made with the certificate given as a release gives it."""
    folder = authority / "signed"
    cpack(
        facts,
        str(folder),
        NUMAREL_SIGNING_CERTIFICATE=str(authority / "signer.p12"),
        NUMAREL_SIGNING_PASSWORD_FILE=str(authority / "password"),
        NUMAREL_TIMESTAMP_URL=None,
    )
    program = authority / "numarel.exe"
    program.write_bytes(exe_in(facts, folder / f"{facts.downloads}.zip"))
    return {"numarel.exe": program, "the installer": folder / f"{facts.downloads}.msi"}


def exe_in(facts, zip_path):
    with zipfile.ZipFile(zip_path) as z:
        return z.read(f"{facts.downloads}/numarel.exe")


@pytest.mark.parametrize("what", ["numarel.exe", "the installer"])
def test_it_is_signed_by_that_authority(signed, authority, what):
    verified = subprocess.run(
        ["osslsigncode", "verify", "-CAfile", str(authority / "ca.pem"), "-in", str(signed[what])],
        capture_output=True,
        text=True,
    )
    assert verified.returncode == 0 and "Succeeded" in verified.stdout, verified.stdout + verified.stderr


def test_unsigned_again_it_is_the_built_program(signed, authority, facts):
    stripped = authority / "stripped.exe"
    run("osslsigncode", "remove-signature", "-in", str(signed["numarel.exe"]), "-out", str(stripped))
    unsigned = exe_in(facts, os.path.join(facts.downloads_folder, f"{facts.downloads}.zip"))
    assert read(stripped, "rb") == unsigned
