# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Every command of the README's sh blocks is one that the test command runs as
the README gives it (a line of scripts/test.sh that is the command, or ends
with it after what only wraps it, such as the session it runs in), or one
that scripts/test.sh names as left out, with the reason: no path a user takes
is proven only by another."""

import os
import re

TOP = os.path.join(os.path.dirname(__file__), "..", "..")


def readme_commands():
    with open(os.path.join(TOP, "README.md"), encoding="utf-8") as f:
        blocks = re.findall(r"^```sh\n(.*?)^```$", f.read(), re.MULTILINE | re.DOTALL)
    commands = []
    for block in blocks:
        for line in block.splitlines():
            command = re.sub(r"\s+#.*$", "", line).strip()
            if command and not command.startswith("#"):
                commands.append(command)
    return commands


def the_test_command():
    with open(os.path.join(TOP, "scripts", "test.sh"), encoding="utf-8") as f:
        text = f.read()
    (listed,) = re.findall(r"^readme_left_out=\(\n(.*?)^\)$", text, re.MULTILINE | re.DOTALL)
    left_out = dict(re.fullmatch(r'\s*"(.+?): (.+)"', line).groups() for line in listed.splitlines())
    lines = [line.strip() for line in text.splitlines() if line.strip() and not line.strip().startswith("#")]
    return lines, left_out


def test_the_readme_has_its_blocks():
    commands = readme_commands()
    # The two commands it opens with, then the package, the downloads and the page.
    assert commands[:2] == ["scripts/run.sh", "scripts/test.sh"]
    assert len(commands) > 8


def test_each_command_of_the_readme_runs_in_the_test_command_as_given_or_is_left_out_with_a_reason():
    lines, left_out = the_test_command()
    for command in readme_commands():
        runs = any(line == command or line.endswith(" " + command) for line in lines)
        assert runs or left_out.get(command), f"the test command neither runs nor leaves out: {command}"
        assert not (runs and command in left_out), f"both run and left out: {command}"


def test_what_is_left_out_is_in_the_readme():
    _, left_out = the_test_command()
    commands = readme_commands()
    for command, reason in left_out.items():
        assert command in commands, f"left out, but not in the README: {command}"
        assert len(reason.split()) >= 3, f"no reason given for leaving out {command}"
