#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Runs the dev and package workflows (the format and licence checks, the
# real-program sessions and the Debian package's tests included) in a root of
# the Debian release given by number, made from Debian's mirror, as a new user
# of that release meets them: a user who may sudo, with that release's umask for
# users, who installs what those workflows need.
#
# The root is made once and kept in the cache folder (see cache.sh) as
# debianRELEASE, with the packages that the set-up installed: a later run brings
# in only what the list added. Remove that folder to start anew.
#     scripts/test-debian.sh RELEASE
set -euo pipefail
cd "$(dirname "$0")/.."

release=${1:?usage: scripts/test-debian.sh RELEASE (a number, such as 13)}
scripts/setup.sh roots
# Debian's own table of its releases names the codename that mmdebstrap takes.
codename=$(awk -F, -v release="$release" '$1 == release { print $3 }' /usr/share/distro-info/debian.csv)
if [ -z "$codename" ]; then
    echo "test-debian.sh: no Debian release $release" >&2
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
    # With no mirror named, mmdebstrap takes Debian's own.
    "${sudo[@]}" mmdebstrap --quiet --variant=apt --include=passwd,sudo "$codename" "$root.new"
    "${sudo[@]}" chroot "$root.new" useradd --create-home --shell /bin/bash "$user"
    echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" | "${sudo[@]}" tee "$root.new/etc/sudoers.d/$user" >/dev/null
    "${sudo[@]}" touch "$root.new/etc/numarel-test-root"
    "${sudo[@]}" mv "$root.new" "$root"
fi

# The project as it stands here, committed or not, with its history; built
# anew each run.
home=$root/home/$user
"${sudo[@]}" rm -rf "$home/numarel"
"${sudo[@]}" mkdir "$home/numarel"
{
    git ls-files -z --cached --others --exclude-standard
    printf '.git\0'
} | tar --null -T - -cf - | "${sudo[@]}" tar -xf - -C "$home/numarel"
"${sudo[@]}" chroot "$root" chown -R "$user:$user" "/home/$user/numarel"
"${sudo[@]}" cp /etc/resolv.conf /etc/hosts "$root/etc/"

# The file times of the package are the last commit's, as they are here.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

# The mounts live in a namespace of their own and go with it, however this ends.
"${sudo[@]}" unshare --mount --propagation private -- sh -euc '
    root=$1 user=$2 epoch=$3 release=$4
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t sysfs sysfs "$root/sys"
    mount -t tmpfs tmpfs "$root/tmp"
    exec chroot "$root" runuser --login "$user" -c "
        umask 002
        export SOURCE_DATE_EPOCH=$epoch
        set -eu
        cd numarel
        scripts/setup.sh build tests sessions packaging
        for preset in dev package; do
            echo \"== Debian $release: \$preset\"
            cmake --workflow --preset \$preset
        done"
' sh "$root" "$user" "$epoch" "$release"
echo "Debian $release tests passed"
