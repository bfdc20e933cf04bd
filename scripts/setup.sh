#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
# Installs the Debian packages that debian-packages.txt lists for each purpose
# named (build, tests, sessions, packaging, windows, roots; all where none is)
# and that are not installed yet.
#     scripts/setup.sh [PURPOSE...]
set -euo pipefail

list="$(dirname "$0")/debian-packages.txt"
packages=$(awk -v purposes=" $* " '
    { sub(/#.*/, ""); gsub(/[[:space:]]+/, "") }
    /^\[.*\]$/ { purpose = substr($0, 2, length($0) - 2); known[purpose] = 1; next }
    $0 != "" && (purposes == "  " || index(purposes, " " purpose " ")) { print }
    END {
        n = split(purposes, named, " ")
        for (i = 1; i <= n; i++)
            if (!(named[i] in known)) { print "setup.sh: no purpose " named[i] > "/dev/stderr"; exit 2 }
    }' "$list")
mapfile -t wanted < <(sort -u <<<"$packages")

find_missing() {
    missing=()
    for pkg in "${wanted[@]}"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
        [ "$status" = installed ] || missing+=("$pkg")
    done
}
find_missing
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
