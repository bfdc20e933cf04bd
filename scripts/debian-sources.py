#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Prints the source-package lines ("deb-src URI SUITE COMPONENTS") for the
Debian release named on the command line, from the mirrors that this system's
apt already uses for it, in either of apt's formats."""

import glob
import sys

release = sys.argv[1]
lines = set()

for path in glob.glob("/etc/apt/sources.list") + glob.glob("/etc/apt/sources.list.d/*.list"):
    with open(path) as f:
        for line in f:
            words = line.split("#")[0].split()
            if words and words[0] == "deb":
                words = [w for w in words[1:] if not w.startswith("[")]
                if len(words) >= 3 and words[1] == release:
                    lines.add(f"deb-src {words[0]} {release} {' '.join(words[2:])}")

for path in glob.glob("/etc/apt/sources.list.d/*.sources"):
    with open(path) as f:
        for stanza in f.read().split("\n\n"):
            fields = {}
            for line in stanza.splitlines():
                if ":" in line and not line.startswith((" ", "#")):
                    key, value = line.split(":", 1)
                    fields[key.strip()] = value.split()
            if "deb" in fields.get("Types", []) and release in fields.get("Suites", []):
                for uri in fields.get("URIs", []):
                    lines.add(f"deb-src {uri} {release} {' '.join(fields.get('Components', ['main']))}")

if not lines:
    sys.exit(f"debian-sources.py: apt has no mirror for {release}")
print("\n".join(sorted(lines)))
