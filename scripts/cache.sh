# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Where the scripts keep what they build once and reuse (the Windows Qt, the
# roots of other Debian releases): sourced, it sets $cache.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/numarel
