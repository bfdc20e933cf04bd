#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Signing what Windows users download, with a certificate authority made for
the test and thrown away with it: given a certificate (as a release gives
one), cpack signs numarel.exe before it goes into the zip and the installer,
and the installer itself; the signatures verify against that authority; and
numarel.exe, its signature removed, is the unsigned program, byte for byte.

    sign-test.py BUILD_DIR VERSION UNSIGNED_DOWNLOADS_DIR
"""

import os
import shlex
import subprocess
import sys
import tempfile
import zipfile

build, version, unsigned = sys.argv[1:4]
name = f"numarel-{version}-windows-x86_64"
failures = []


def check(condition, what):
    print(f"{'ok' if condition else 'FAIL'}: {what}")
    if not condition:
        failures.append(what)


def openssl(*arguments, cwd):
    command = ["openssl"] + [word for part in arguments for word in shlex.split(part)]
    subprocess.run(command, cwd=cwd, check=True, capture_output=True)


def exe_in(zip_path):
    with zipfile.ZipFile(zip_path) as z:
        return z.read(f"{name}/numarel.exe")


with tempfile.TemporaryDirectory() as work:
    # An authority, and a code-signing certificate from it in a PKCS#12 file
    # with a password, as a signer keeps it.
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
    with open(os.path.join(work, "signer.ext"), "w") as f:
        f.write(
            "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n"
        )
    openssl(
        "x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out signer.pem -days 2",
        "-extfile signer.ext",
        cwd=work,
    )
    with open(os.path.join(work, "password"), "w") as f:
        f.write("a password of the test's own\n")
    openssl(
        "pkcs12 -export -out signer.p12 -inkey signer.key -in signer.pem -passout file:password", cwd=work
    )

    signed = os.path.join(work, "signed")
    environment = {
        **os.environ,
        "NUMAREL_SIGNING_CERTIFICATE": os.path.join(work, "signer.p12"),
        "NUMAREL_SIGNING_PASSWORD_FILE": os.path.join(work, "password"),
    }
    environment.pop("NUMAREL_TIMESTAMP_URL", None)
    subprocess.run(
        ["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", signed],
        env=environment,
        check=True,
        capture_output=True,
    )

    program = os.path.join(work, "numarel.exe")
    with open(program, "wb") as f:
        f.write(exe_in(os.path.join(signed, f"{name}.zip")))
    for what, path in (("numarel.exe", program), ("the installer", os.path.join(signed, f"{name}.msi"))):
        verified = subprocess.run(
            ["osslsigncode", "verify", "-CAfile", os.path.join(work, "ca.pem"), "-in", path],
            capture_output=True,
            text=True,
        )
        check(
            verified.returncode == 0 and "Succeeded" in verified.stdout,
            f"{what} is signed, by that authority",
        )

    stripped = os.path.join(work, "stripped.exe")
    subprocess.run(["osslsigncode", "remove-signature", "-in", program, "-out", stripped], check=True)
    with open(stripped, "rb") as f:
        check(
            f.read() == exe_in(os.path.join(unsigned, f"{name}.zip")),
            "unsigned again, it is the built program",
        )

if failures:
    sys.exit("FAIL: " + "; ".join(failures))
print("signing test passed")
