#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Writes the page's service worker into the page's folder: the template with
the SHA-256 of each of the folder's other files, and a name for what it keeps
made of them all (the same files, the same name), as browsers are given it
(trim.py).

    worker.py TEMPLATE FOLDER
"""

import hashlib
import json
import os
import sys

from trim import trim

NAME = "worker.js"


def write(template, folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        if name != NAME:
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = hashlib.sha256(f.read()).hexdigest()
    version = hashlib.sha256(
        "".join(f"{digest}  {name}\n" for name, digest in files.items()).encode()
    ).hexdigest()
    with open(template, encoding="utf-8") as f:
        text = f.read().replace("@VERSION@", version[:16]).replace("@FILES@", json.dumps(files))
    with open(os.path.join(folder, NAME), "w", encoding="utf-8") as f:
        f.write(trim(text, "js"))


if __name__ == "__main__":
    write(*sys.argv[1:])
