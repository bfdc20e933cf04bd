#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Shows that the Debian package is reproducible: builds it twice, from two fresh
# clones of the same commit in different folders and at different times, and
# compares the two packages byte for byte.
#     scripts/reproducible.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."

commit=$(git rev-parse "${1:-HEAD}")
scripts/setup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in 1 2; do
    clone=$work/clone-$n-$RANDOM
    git clone -q --no-local . "$clone"
    git -C "$clone" checkout -q "$commit"
    (cd "$clone" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null &&
        cpack --preset release >/dev/null)
    cp "$clone"/build/release/numarel_*.deb "$work/build-$n.deb"
    sleep 1 # a later time for the second build
done

if cmp "$work/build-1.deb" "$work/build-2.deb"; then
    echo "Reproducible: two builds of $commit give the same package, $(sha256sum <"$work/build-1.deb" | cut -c1-16)..."
else
    echo "NOT reproducible: the two builds of $commit differ" >&2
    exit 1
fi
