# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
# cmake-format's settings, close to how the project's CMake files are written.
with section("format"):
    line_width = 110
    tab_size = 4
    max_subgroups_hwrap = 3
    max_pargs_hwrap = 8
    dangle_parens = False
    separate_ctrl_name_with_space = False
    separate_fn_name_with_space = False
    command_case = "lower"
    keyword_case = "upper"
    autosort = False

with section("markup"):
    enable_markup = False

with section("parse"):
    # Qt's commands, so that their keywords are laid out as CMake's own are.
    additional_commands = {
        "qt_add_resources": {
            "pargs": {"nargs": 2},
            "kwargs": {"PREFIX": 1, "BASE": 1, "OPTIONS": "+", "FILES": "+"},
        },
    }
