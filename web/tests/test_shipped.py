# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""What ships of the page: its zip and its install hold the page's folder as
it is, its files at their top (a zip's in the folder named after it), each
byte for byte the built one; and browsers are given its files without what is
there for whoever reads the source (comments, indentation), but for the
licence header each keeps. Run with Python's own unittest (the page's build
needs no other test tool):

    NUMAREL_PAGE=build/web/page NUMAREL_BUILD=build/web python3 -m unittest web/tests/test_shipped.py
"""

import json
import os
import re
import subprocess
import tempfile
import unittest
import zipfile
from html.parser import HTMLParser

PAGE = os.environ["NUMAREL_PAGE"]
BUILD = os.environ["NUMAREL_BUILD"]
with open(os.environ["NUMAREL_FACTS"], encoding="utf-8") as f:
    FACTS = json.load(f)
# REUSE-IgnoreStart: the header each file keeps
HEADER = ("SPDX-FileCopyrightText: The Numarel developers", "SPDX-License-Identifier: MIT")
# REUSE-IgnoreEnd


def built():
    files = {}
    for name in sorted(os.listdir(PAGE)):
        with open(os.path.join(PAGE, name), "rb") as f:
            files[name] = f.read()
    return files


class TextBrowser(HTMLParser):
    """The page's text as a text browser shows it (lynx, w3m): no script runs
    and no style applies, so what is in its HTML shows, <noscript> too."""

    def __init__(self):
        super().__init__()
        self.skipping = 0
        self.shown = []

    def handle_starttag(self, tag, attrs):
        self.skipping += tag in ("head", "script", "style")

    def handle_endtag(self, tag):
        self.skipping -= tag in ("head", "script", "style")

    def handle_data(self, data):
        if not self.skipping and data.strip():
            self.shown.append(data.strip())


class WhatShips(unittest.TestCase):
    def test_the_zip_holds_the_page_at_the_top_of_its_folder_with_its_sum(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run(
                ["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", out],
                check=True,
                capture_output=True,
            )
            (zipped,) = [name for name in os.listdir(out) if name.endswith(".zip")]
            folder = zipped.removesuffix(".zip")
            with zipfile.ZipFile(os.path.join(out, zipped)) as z:
                held = {entry: z.read(entry) for entry in z.namelist()}
            with open(os.path.join(out, zipped + ".sha256")) as f:
                self.assertIn(zipped, f.read())
        self.assertEqual(held, {f"{folder}/{name}": data for name, data in built().items()})

    def test_the_install_puts_the_page_at_the_top_of_its_prefix(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, capture_output=True)
            installed = {}
            for folder, _, names in os.walk(prefix):
                for name in names:
                    with open(os.path.join(folder, name), "rb") as f:
                        installed[os.path.relpath(os.path.join(folder, name), prefix)] = f.read()
        self.assertEqual(installed, built())

    def test_browsers_are_given_the_files_without_comments_or_indentation_but_with_their_header(self):
        comment = {
            ".html": re.compile(r"<!--(.*?)-->", re.DOTALL),
            ".css": re.compile(r"/\*(.*?)\*/", re.DOTALL),
            ".js": re.compile(r"^//(.*)$", re.MULTILINE),
        }
        for name, data in built().items():
            kind = os.path.splitext(name)[1]
            if kind not in comment:
                continue
            with self.subTest(name):
                text = data.decode("utf-8")
                comments = [c.strip() for c in comment[kind].findall(text)]
                self.assertEqual(comments, list(HEADER))
                self.assertEqual([line for line in text.splitlines() if line != line.strip() or not line], [])

    def test_a_text_browser_shows_the_window_and_what_it_needs_and_nothing_the_page_hides(self):
        reader = TextBrowser()
        reader.feed(built()["index.html"].decode("utf-8"))
        captions = [control["caption"] for control in FACTS["controls"] if "caption" in control]
        self.assertEqual(reader.shown, captions + [FACTS["page"]["noScript"]])
        # The box and the end of the page are the script's, made as they are
        # needed: a browser without it has no trace of them.
        for hidden in (FACTS["box"]["title"], FACTS["box"]["button"], FACTS["page"]["ended"]):
            self.assertNotIn(hidden, " ".join(reader.shown))


if __name__ == "__main__":
    unittest.main()
