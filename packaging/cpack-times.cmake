# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# Run by cpack before it packs. The package's file times are those of the last
# commit, unless SOURCE_DATE_EPOCH says otherwise, so that two builds of one
# commit give the same package, byte for byte.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(
        COMMAND git log -1 --format=%ct
        WORKING_DIRECTORY "${CPACK_NUMAREL_SOURCE_DIR}"
        OUTPUT_VARIABLE epoch
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE failed
        ERROR_QUIET)
    if(NOT failed AND epoch)
        set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    endif()
endif()
