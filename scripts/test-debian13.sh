#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# Runs the project's set-up, format check and the tests of its dev and package
# presets (the real-program sessions and the Debian package's tests included) in
# a Debian 13 ("trixie") root made from Debian's mirror, as a new user of that
# release meets them: a user who may sudo, with that release's umask for users.
#
# The root is made once and kept in ~/.cache/numarel/debian13, with the packages
# that the set-up installed: a later run brings in only what the list added.
# Remove that folder to start anew.
#     scripts/test-debian13.sh
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/numarel
root=$cache/debian13
user=tester

if [ ! -e "$root/etc/numarel-test-root" ]; then
    echo "== making a Debian 13 root in $root"
    mkdir -p "$cache"
    "${sudo[@]}" rm -rf "$root" "$root.new"
    # With no mirror named, mmdebstrap takes Debian's own.
    "${sudo[@]}" mmdebstrap --quiet --variant=apt --include=passwd,sudo trixie "$root.new"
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
    root=$1 user=$2 epoch=$3
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t sysfs sysfs "$root/sys"
    mount -t tmpfs tmpfs "$root/tmp"
    exec chroot "$root" runuser --login "$user" -c "
        umask 002
        export SOURCE_DATE_EPOCH=$epoch
        set -eu
        cd numarel
        scripts/setup.sh
        scripts/check-format.sh
        for preset in dev package; do
            echo \"== Debian 13: \$preset\"
            cmake --preset \$preset
            cmake --build --preset \$preset
            ctest --preset \$preset
        done"
' sh "$root" "$user" "$epoch"
echo "Debian 13 tests passed"
