#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Writes a Windows program's checksum into its header, as Microsoft's linker
does with /RELEASE and as a signing tool does when it signs or unsigns it
(MinGW-w64's linker leaves it 0): so that a signed numarel.exe, its signature
removed, is the very file that was built.

    pe-checksum.py PROGRAM
"""

import sys

import pefile

pe = pefile.PE(sys.argv[1])
pe.OPTIONAL_HEADER.CheckSum = pe.generate_checksum()
data = pe.write()
pe.close()
with open(sys.argv[1], "wb") as f:
    f.write(data)
