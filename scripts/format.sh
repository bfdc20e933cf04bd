#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Formats the committed sources as the project does: C++ with clang-format, CMake
# with cmake-format (.clang-format, .cmake-format.py), Python with black
# (pyproject.toml), which flake8 then checks (.flake8). With --check, changes
# nothing and fails where a file is not so formatted (the format_check test).
#     scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
case ${1:-} in
--check) check=true ;;
"") ;;
*)
    echo "usage: scripts/format.sh [--check]" >&2
    exit 2
    ;;
esac

each() { xargs -0 --no-run-if-empty "$@"; }
cpp() { git ls-files -z -- '*.cpp' '*.h'; }
cmake() { git ls-files -z -- CMakeLists.txt '*/CMakeLists.txt' '*.cmake'; }
python() { git ls-files -z -- '*.py'; }

if $check; then
    cpp | each clang-format --dry-run --Werror
    cmake | each cmake-format --check
    python | each black --check --quiet
else
    cpp | each clang-format -i
    cmake | each cmake-format -i
    python | each black --quiet
fi
python | each flake8
$check && echo "Format check passed" || echo "Formatted; flake8 finds nothing more"
