#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Makes a zip of the files that the install rules staged, in a folder named
after it, the same byte for byte from one build of a version to the next:
every file in a fixed order, bearing the release's date and nothing else of
the build (the Windows downloads' and the web page's zips).

    make_zip.py STAGE_DIR NAME OUTPUT RELEASE_DATE
"""

import datetime
import os
import sys
import zipfile


def epoch_of(date):
    """The release's date (as its changelog gives it, 2026-01-31) in seconds."""
    return int(datetime.datetime.fromisoformat(date).replace(tzinfo=datetime.timezone.utc).timestamp())


def make_zip(stage, name, output, epoch):
    """The files in a folder named after the zip, in a fixed order."""
    when = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).timetuple()[:6]
    with zipfile.ZipFile(output, "w") as z:
        for folder, folders, names in os.walk(stage):
            folders.sort()
            for file in sorted(names):
                path = os.path.join(folder, file)
                entry = zipfile.ZipInfo(f"{name}/{os.path.relpath(path, stage)}", when)
                entry.external_attr = (os.stat(path).st_mode & 0o777 | 0o100000) << 16
                entry.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as f:
                    z.writestr(entry, f.read())


if __name__ == "__main__":
    stage, name, output, date = sys.argv[1:]
    make_zip(stage, name, output, epoch_of(date))
