#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the format check, the
# debug build's tests, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a fuzz run of the account check.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/check-format.sh
for preset in dev asan fuzz; do
    echo "== $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
