#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Makes the page's two forms of the check from one module: check.js, the
module itself in base64 inside the template, and check-plain.js, the module
as wasm2js compiled it to plain JavaScript, with the same numarelCheck()
(wasm2js writes an ES module, which a page opened from its file cannot load).

    embed.py MODULE WASM2JS_OUTPUT TEMPLATE CHECK_JS CHECK_PLAIN_JS
"""

import base64
import re
import sys

from trim import trim


def plain(wasm2js):
    """wasm2js's output, its instance made by numarelCheck() instead of exported."""
    body, made = wasm2js.split("\nvar retasmFunc = asmFunc(", 1)
    imports = made.split(");", 1)[0]
    if re.search(r"^\s*(import|export)\b", body, re.MULTILINE):
        raise SystemExit("embed.py: wasm2js's output imports or exports more than expected")
    # REUSE-IgnoreStart: the header of what it writes
    return (
        "// SPDX-FileCopyrightText: The Numarel developers\n"
        "// SPDX-License-Identifier: MIT\n\n"
        "// The account check, compiled to plain JavaScript from the same module as\n"
        "// check.js's, for browsers where WebAssembly is off.\n"
        "function numarelCheck() {\n"
        f"{body}\n"
        f"return Promise.resolve(asmFunc({imports}));\n"
        "}\n"
    )
    # REUSE-IgnoreEnd


if __name__ == "__main__":
    module, wasm2js, template, check_js, check_plain_js = sys.argv[1:]
    with open(module, "rb") as f:
        encoded = base64.b64encode(f.read()).decode()
    with open(template) as f:
        text = f.read()
    # As browsers are given the page's other files (trim.py).
    with open(check_js, "w") as f:
        f.write(trim(text.replace("@MODULE@", encoded), "js"))
    with open(wasm2js) as f:
        converted = f.read()
    with open(check_plain_js, "w") as f:
        f.write(trim(plain(converted), "js"))
