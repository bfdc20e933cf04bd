# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the scripts do at the points where a slip would let the wrong thing
# through: sourced, each function is small enough to be tested alone
# (scripts/tests/).

# Whether the Qt of the Debian version given (such as 6.8.2+dfsg-9) is OLDEST
# or later, as Debian orders versions; where it is not, says so in one line.
#     qt_new_enough VERSION OLDEST
qt_new_enough() {
    dpkg --compare-versions "$1" ge "$2" && return 0
    echo "setup-windows.sh: the Windows build needs Qt $2 or later, and this machine's is" \
        "${1%%+*}: scripts/windows.sh makes the Windows downloads on any Debian" >&2
    return 1
}

# Whether this system (as FILE, its os-release, describes it) is one that the
# set-up supports: Debian 12 or later (testing and unstable, which have no
# version, among them), a system made from Ubuntu 24.04 or later, or another
# made from Debian; where it is not, says so in one line.
#     release_supported FILE
release_supported() {
    local id version like
    id=$(. "$1" && echo "${ID:-}") version=$(. "$1" && echo "${VERSION_ID:-}") like=$(. "$1" && echo "${ID_LIKE:-}")
    case $id in
    debian) [ -z "$version" ] || dpkg --compare-versions "$version" ge 12 && return 0 ;;
    ubuntu) dpkg --compare-versions "${version:-0}" ge 24.04 && return 0 ;;
    *) [[ " $like " == *" debian "* || " $like " == *" ubuntu "* ]] && return 0 ;;
    esac
    echo "setup.sh: Numarel's set-up needs Debian 12 or later, or Ubuntu 24.04 or later, and this is" \
        "${id:-a system that does not say which} ${version}" >&2
    return 1
}

# Runs COMMAND with its ARGs on the Debian release given: on a machine of that
# release here, on any other in a root of that release (scripts/in-debian.sh),
# whence what each pattern in PATTERNS names (as --bring takes them) is
# brought back to the same place here. The command is handed on as its words,
# quoted once, where it is written.
#     on_release RELEASE PATTERNS COMMAND [ARG...]
on_release() {
    local release=$1 patterns=$2
    shift 2
    if [ "$(. /etc/os-release && echo "${VERSION_ID:-}")" = "$release" ]; then
        "$@"
    else
        echo "== in a Debian $release root: $*"
        scripts/in-debian.sh --bring "$patterns" "$release" "$@"
    fi
}

# Makes PREFIX, a folder, with COMMAND (a function or a program, and its
# arguments), which builds in a work folder beside it ($work, PREFIX.work) and
# installs into PREFIX. The work folder is kept until COMMAND has succeeded: a
# build stopped part way is taken up there by the next call. Once made, PREFIX
# holds a mark of it (.complete), the work folder is gone, and later calls make
# nothing.
#     kept_build PREFIX COMMAND [ARG...]
kept_build() {
    local prefix=$1
    shift
    if [ ! -e "$prefix/.complete" ]; then
        work=$prefix.work
        mkdir -p "$work"
        "$@"
        mkdir -p "$prefix"
        touch "$prefix/.complete"
    fi
    rm -rf "$prefix.work"
}

# Copies what each PATTERN names in FOLDER (a file, a folder, or a shell pattern
# such as 'build/*.zip', expanded there; one that names nothing brings nothing)
# to the same place under the current folder, owned by the user who runs this,
# whoever owns it there (FOLDER may be readable by root alone).
#     bring_back FOLDER PATTERN...
bring_back() {
    local from=$1 sudo=()
    shift
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    # shellcheck disable=SC2016 # the patterns are expanded there
    "${sudo[@]}" sh -c 'cd "$1" && shift
        for name in $*; do [ ! -e "$name" ] || printf "%s\0" "$name"; done | tar --null -T - -cf -' \
        sh "$from" "$@" | tar -xf - --no-same-owner
}
