#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the release configuration and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --for release
cmake --preset release
cmake --build --preset release
exec build/release/window/numarel
