# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""CMakePresets.json as its workflows use it: every preset that is not a
building block is a step of a workflow, every workflow names what it needs
(purposes that scripts/debian-packages.txt has), and every workflow that the
test command runs is one of them."""

import json
import os
import re

TOP = os.path.join(os.path.dirname(__file__), "..", "..")

with open(os.path.join(TOP, "CMakePresets.json"), encoding="utf-8") as f:
    PRESETS = json.load(f)
WORKFLOWS = {workflow["name"]: workflow for workflow in PRESETS["workflowPresets"]}
KINDS = {
    "configurePresets": "configure",
    "buildPresets": "build",
    "testPresets": "test",
    "packagePresets": "package",
}


def test_every_preset_is_a_step_of_a_workflow():
    steps = {(step["type"], step["name"]) for workflow in WORKFLOWS.values() for step in workflow["steps"]}
    for kind, step in KINDS.items():
        for preset in PRESETS[kind]:
            if not preset.get("hidden"):
                assert (step, preset["name"]) in steps, f"no workflow runs the {step} preset {preset['name']}"


def test_every_workflow_names_purposes_the_package_list_has():
    with open(os.path.join(TOP, "scripts", "debian-packages.txt"), encoding="utf-8") as f:
        purposes = set(re.findall(r"^\[(.+)\]$", f.read(), re.MULTILINE))
    for name, workflow in WORKFLOWS.items():
        needs = workflow.get("vendor", {}).get("numarel.org/needs", [])
        assert needs, f"the workflow {name} names no needs"
        assert set(needs) <= purposes, f"{name} needs {sorted(set(needs) - purposes)}, which no purpose lists"


def test_the_test_command_runs_workflows_that_exist():
    with open(os.path.join(TOP, "scripts", "test.sh"), encoding="utf-8") as f:
        text = f.read()
    named = []
    for listed in re.findall(r"^\w+=\((.*)\)$", text, re.MULTILINE):
        named += listed.split()
    named = [name for name in named if not name.startswith('"')]
    assert named
    for name in named:
        assert name in WORKFLOWS, f"the test command runs {name}, which no workflow is"
