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

# Runs COMMAND (a shell command line) on the Debian release given: on a machine
# of that release here, on any other in a root of that release
# (scripts/in-debian.sh), whence what each pattern in PATTERNS names (as
# --bring takes them) is brought back to the same place here.
#     on_release RELEASE PATTERNS COMMAND
on_release() {
    local release=$1 patterns=$2 command=$3
    if [ "$(. /etc/os-release && echo "${VERSION_ID:-}")" = "$release" ]; then
        sh -euc "$command"
    else
        echo "== in a Debian $release root: $command"
        scripts/in-debian.sh --bring "$patterns" "$release" "$command"
    fi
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
