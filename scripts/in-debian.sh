#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Runs a command of the project (a program and its arguments, handed on as
# they are given, each quoted once, here) in a root of the Debian release given
# by number, made from Debian's mirror, as a new user of that release meets it:
# a user who may sudo, with that release's umask for users, in a copy of this
# checkout (committed or not, with its history) made for the run and removed
# after it.
#
# The root is made once and kept in the cache folder (see cache.sh) as
# debianRELEASE, with the packages that the project's set-up installed in it and
# the user's own cache folder: a later run brings in only what changed. Remove
# that folder to start anew. What each PATH given with --take names here (a
# file or a folder the checkout does not hold, such as build/web/page) goes
# into the copy too. What each PATTERN given with --bring names in the copy (a
# file, a folder, or a shell pattern such as 'build/*.zip') is brought back to
# the same place here once the command has succeeded.
#     scripts/in-debian.sh [--bring PATTERN]... [--take PATH]... RELEASE COMMAND [ARG...]
# For example: scripts/in-debian.sh 13 cmake --workflow --preset dev
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/functions.sh

bring=() take=()
while [ $# -ge 2 ]; do
    case $1 in
    --bring) bring+=("$2") ;;
    --take) take+=("$2") ;;
    *) break ;;
    esac
    shift 2
done
if [ $# -lt 2 ]; then
    echo "usage: scripts/in-debian.sh [--bring PATTERN]... [--take PATH]... RELEASE COMMAND [ARG...] (RELEASE a number, such as 13)" >&2
    exit 2
fi
release=$1
shift
scripts/setup.sh roots
# Debian's own table of its releases names the codename that mmdebstrap takes.
codename=$(awk -F, -v release="$release" '$1 == release { print $3 }' /usr/share/distro-info/debian.csv)
if [ -z "$codename" ]; then
    echo "in-debian.sh: no Debian release $release" >&2
    exit 2
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
. scripts/cache.sh
root=$cache/debian$release
user=tester

if [ ! -e "$root/etc/numarel-test-root" ]; then
    echo "== making a Debian $release root in $root"
    mkdir -p "$cache"
    "${sudo[@]}" rm -rf "$root" "$root.new"
    # With no mirror named, mmdebstrap takes Debian's own. Made whole or not
    # at all: a root half made is not kept for the next run to trust.
    log=$(mktemp)
    if ! "${sudo[@]}" mmdebstrap --quiet --variant=apt --include=passwd,sudo "$codename" "$root.new" >"$log" 2>&1; then
        "${sudo[@]}" rm -rf "$root.new"
        echo "in-debian.sh: could not make a Debian $release root (no way to Debian's mirror?): $(grep -m 1 -E '^(E|W):' "$log" || tail -n 1 "$log")" >&2
        rm -f "$log"
        exit 1
    fi
    rm -f "$log"
    "${sudo[@]}" chroot "$root.new" useradd --create-home --shell /bin/bash "$user"
    echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" | "${sudo[@]}" tee "$root.new/etc/sudoers.d/$user" >/dev/null
    "${sudo[@]}" touch "$root.new/etc/numarel-test-root"
    "${sudo[@]}" mv "$root.new" "$root"
fi

# The project as it stands here, committed or not, with its history, in a copy
# of this run's own (another may run in the same root meanwhile), built anew.
home=$root/home/$user
copy=numarel.$$
"${sudo[@]}" mkdir "$home/$copy"
trap '"${sudo[@]}" rm -rf "$home/$copy"' EXIT
{
    git ls-files -z --cached --others --exclude-standard
    printf '.git\0'
    [ ${#take[@]} -eq 0 ] || printf '%s\0' "${take[@]}"
} | tar --null -T - -cf - | "${sudo[@]}" tar -xf - -C "$home/$copy"
"${sudo[@]}" chroot "$root" chown -R "$user:$user" "/home/$user/$copy"
# It reaches the network as this machine does: the same name resolution, and
# for Node.js (npm) the certificate authorities that this machine trusts, which
# hold any that its network needs.
"${sudo[@]}" cp /etc/resolv.conf /etc/hosts "$root/etc/"
node_ca=
if [ -r /etc/ssl/certs/ca-certificates.crt ]; then
    node_ca=/etc/numarel-host-ca-certificates.crt
    "${sudo[@]}" cp /etc/ssl/certs/ca-certificates.crt "$root$node_ca"
fi

# The file times of the package are the last commit's, as they are here.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

# The mounts live in a namespace of their own and go with it, however this
# ends; and so do the command's processes, in a process namespace of their
# own: runuser gives the command a session of its own, which a stop of this
# script (its process group ended, as the test command ends its background)
# would not reach.
"${sudo[@]}" unshare --mount --propagation private --pid --fork --kill-child -- sh -euc '
    root=$1 user=$2 epoch=$3 copy=$4 node_ca=$5
    shift 5
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t sysfs sysfs "$root/sys"
    mount -t tmpfs tmpfs "$root/tmp"
    # Every word after "--" is the shell'\''s, none runuser'\''s own.
    exec chroot "$root" runuser --login -c '\''
        umask 002
        export SOURCE_DATE_EPOCH="$1"
        [ -z "$2" ] || export NODE_EXTRA_CA_CERTS="$2"
        cd "$3"
        shift 3
        exec "$@"'\'' -- "$user" sh "$epoch" "$node_ca" "$copy" "$@"
' sh "$root" "$user" "$epoch" "$copy" "$node_ca" "$@"

# What the command made, owned here by the user who ran this.
if [ ${#bring[@]} -gt 0 ]; then
    bring_back "$home/$copy" "${bring[@]}"
fi
