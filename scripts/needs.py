#!/usr/bin/python3
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Prints, a line each, the purposes of scripts/debian-packages.txt that the
workflows named need: each workflow of CMakePresets.json names its own, beside
its steps ("numarel.org/needs" in its vendor field).

    needs.py WORKFLOW...
"""

import json
import os
import sys

with open(os.path.join(os.path.dirname(__file__), "..", "CMakePresets.json"), encoding="utf-8") as f:
    workflows = {preset["name"]: preset for preset in json.load(f)["workflowPresets"]}
needed = []
for name in sys.argv[1:]:
    if name not in workflows:
        sys.exit(f"needs.py: no workflow {name} (there are {', '.join(sorted(workflows))})")
    needs = workflows[name].get("vendor", {}).get("numarel.org/needs")
    if not needs:
        sys.exit(f"needs.py: the workflow {name} names no needs")
    needed += [purpose for purpose in needs if purpose not in needed]
print("\n".join(needed))
