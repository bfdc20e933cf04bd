#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Shows that what users are given is reproducible: builds it twice, from two
# fresh clones of the same commit in different folders and at different times,
# and compares the two byte for byte. That is the Debian package (release), or
# numarel.exe (windows, with the Windows Qt of scripts/setup-windows.sh).
#     scripts/reproducible.sh [release|windows] [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-release}
commit=$(git rev-parse "${2:-HEAD}")
case $preset in
release) built='build/release/numarel_*.deb' ;;
windows) built=build/windows/window/numarel.exe ;;
*)
    echo "usage: $0 [release|windows] [COMMIT]" >&2
    exit 2
    ;;
esac
scripts/setup.sh build packaging
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in 1 2; do
    clone=$work/clone-$n-$RANDOM
    git clone -q --no-local . "$clone"
    git -C "$clone" checkout -q "$commit"
    (
        cd "$clone"
        if [ "$preset" = windows ]; then
            scripts/setup-windows.sh >/dev/null
            cmake --preset windows >/dev/null && cmake --build --preset windows >/dev/null
        else
            cmake --workflow --preset release >/dev/null
        fi
    )
    # shellcheck disable=SC2086 # the package's name is a pattern
    cp "$clone"/$built "$work/build-$n"
    sleep 1 # a later time for the second build
done

if cmp "$work/build-1" "$work/build-2"; then
    echo "Reproducible: two $preset builds of $commit are the same, $(sha256sum <"$work/build-1" | cut -c1-16)..."
else
    echo "NOT reproducible: the two $preset builds of $commit differ" >&2
    exit 1
fi
