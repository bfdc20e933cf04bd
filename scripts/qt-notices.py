#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Lists the third-party code that a Qt source tree bundles, with its licence
and copyright, from Qt's own records of it (its qt_attribution.json files), as
a text file for Windows."""

import glob
import json
import os
import sys

sys.stdout.reconfigure(newline="\r\n")
source = sys.argv[1]
entries = []
for path in glob.glob(os.path.join(source, "src", "**", "qt_attribution.json"), recursive=True):
    with open(path, encoding="utf-8") as f:
        records = json.loads(f.read(), strict=False)
    entries += records if isinstance(records, list) else [records]

print("Third-party code in Qt's source (qtbase), as Qt records it. The licence")
print("texts are in the LICENSES folder beside this file.")
for e in sorted(entries, key=lambda e: e.get("Name", "").lower()):
    print()
    print(f"{e.get('Name', e.get('Id'))} {e.get('Version', '')}".rstrip())
    print(f"  Licence: {e.get('LicenseId') or e.get('License', '')}")
    copyright = e.get("Copyright", "")
    if isinstance(copyright, list):
        copyright = "\n".join(copyright)
    for line in copyright.splitlines():
        if line.strip():
            print(f"  {line.strip()}")
