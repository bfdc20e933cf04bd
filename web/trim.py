#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Copies one of the page's own files (HTML, CSS, JavaScript) as browsers are
given it: without the comments, blank lines and indentation that are for
whoever reads the source, but for the licence header. What a visit loads is
then as small as a page without any script (web/bench/budget.mjs).

    trim.py SOURCE OUTPUT
"""

import re
import sys

KEEP = "SPDX-"


def trim(text, kind):
    if kind == "css":
        text = re.sub(r"/\*.*?\*/", lambda m: m.group(0) if KEEP in m.group(0) else "", text, flags=re.S)
    elif kind == "html":
        text = re.sub(r"<!--.*?-->", lambda m: m.group(0) if KEEP in m.group(0) else "", text, flags=re.S)
    lines = []
    for line in text.splitlines():
        line = line.strip()
        if kind == "js" and line.startswith("//") and KEEP not in line:
            continue
        if line:
            lines.append(line)
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    source, output = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    with open(output, "w", encoding="utf-8") as f:
        f.write(trim(text, source.rsplit(".", 1)[1]))
