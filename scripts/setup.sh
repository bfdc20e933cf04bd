#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
# Installs the Debian packages that debian-packages.txt lists for each purpose
# named (all where none is), or for what each workflow named needs (its
# "numarel.org/needs" in CMakePresets.json), that are not installed yet.
#     scripts/setup.sh [PURPOSE...]
#     scripts/setup.sh --for WORKFLOW...
# Where it cannot install them (a Debian older than 12, no root and no sudo,
# no way to Debian's mirror), it says so in one line and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/functions.sh

release_supported /etc/os-release || exit 1

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Installs the packages named that are missing.
install() {
    local missing=() pkg status log
    for pkg in "$@"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
        [ "$status" = installed ] || missing+=("$pkg")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    if [ ${#sudo[@]} -gt 0 ] && ! command -v sudo >/dev/null; then
        echo "setup.sh: installing ${missing[*]} needs root, and this system has no sudo" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    log=$(mktemp)
    if ! "${sudo[@]}" apt-get update -qq >"$log" 2>&1 || grep -q '^\(W\|E\): Failed to fetch' "$log"; then
        echo "setup.sh: apt-get could not read Debian's package lists (no network, or no mirror): $(grep -m 1 '^\(W\|E\):' "$log" || tail -n 1 "$log")" >&2
        rm -f "$log"
        return 1
    fi
    if ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
        echo "setup.sh: apt-get could not install ${missing[*]}: $(grep -m 1 '^E:' "$log" || tail -n 1 "$log")" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
}

if [ "${1:-}" = --for ]; then
    shift
    [ $# -gt 0 ] || { echo "usage: scripts/setup.sh --for WORKFLOW..." >&2; exit 2; }
    # The workflows' needs are read with Python, which a new machine may not have yet.
    install python3
    mapfile -t purposes < <(scripts/needs.py "$@")
    set -- "${purposes[@]}"
fi

packages=$(awk -v purposes=" $* " '
    { sub(/#.*/, ""); gsub(/[[:space:]]+/, "") }
    /^\[.*\]$/ { purpose = substr($0, 2, length($0) - 2); known[purpose] = 1; next }
    $0 != "" && (purposes == "  " || index(purposes, " " purpose " ")) { print }
    END {
        n = split(purposes, named, " ")
        for (i = 1; i <= n; i++)
            if (!(named[i] in known)) { print "setup.sh: no purpose " named[i] > "/dev/stderr"; exit 2 }
    }' scripts/debian-packages.txt)
mapfile -t wanted < <(sort -u <<<"$packages")
install "${wanted[@]}"
