#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Shows that what users are given is reproducible: builds it twice, from two
# fresh clones of the same commit in different folders and at different times,
# and compares the two byte for byte. That is the Debian package (release),
# numarel.exe, the zip and the installer (windows, with the Windows Qt of
# scripts/setup-windows.sh), or the web page and its zip (web, where
# scripts/web.sh runs it).
#     scripts/reproducible.sh [release|windows|web] [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-release}
commit=$(git rev-parse "${2:-HEAD}")
case $preset in
release) built=('build/release/*.deb') ;;
windows) built=(build/windows/window/numarel.exe 'build/windows/*.zip' 'build/windows/*.msi') ;;
web) built=(build/web/page 'build/web/*.zip') ;;
*)
    echo "usage: $0 [release|windows|web] [COMMIT]" >&2
    exit 2
    ;;
esac
scripts/setup.sh --for "$preset"
# Each build compiles everything itself: from a compiler cache, the second
# would only copy what the first compiled.
export CCACHE_DISABLE=1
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
            # What the downloads hold, without the tests, which they do not.
            cmake --preset windows -DBUILD_TESTING=OFF >/dev/null && cmake --build --preset windows >/dev/null
            cpack --preset windows >/dev/null
        elif [ "$preset" = web ]; then
            cmake --preset web -DBUILD_TESTING=OFF >/dev/null && cmake --build --preset web >/dev/null
            cpack --preset web >/dev/null
        else
            cmake --workflow --preset release >/dev/null
        fi
    )
    mkdir "$work/build-$n"
    for file in "${built[@]}"; do
        # shellcheck disable=SC2086 # the names are patterns
        cp -r "$clone"/$file "$work/build-$n/"
    done
    sleep 1 # a later time for the second build
done

if diff -r "$work/build-1" "$work/build-2" >/dev/null; then
    echo "Reproducible: two $preset builds of $commit are the same:"
    (cd "$work/build-1" && find . -type f | sort | xargs sha256sum)
else
    echo "NOT reproducible: the two $preset builds of $commit differ:" >&2
    diff -r "$work/build-1" "$work/build-2" >&2 || true
    exit 1
fi
