#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Fails when a C++ source differs from what clang-format makes of it, a CMake
# file from what cmake-format makes of it (.clang-format, .cmake-format.py), or a
# Python file from what black makes of it, or flake8 finds fault with it
# (pyproject.toml, .flake8).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 --no-run-if-empty clang-format --dry-run --Werror
git ls-files -z -- CMakeLists.txt '*/CMakeLists.txt' '*.cmake' | xargs -0 --no-run-if-empty cmake-format --check
git ls-files -z -- '*.py' | xargs -0 --no-run-if-empty black --check
git ls-files -z -- '*.py' | xargs -0 --no-run-if-empty flake8
echo "Format check passed"
