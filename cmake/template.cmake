# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# Makes OUTPUT from TEMPLATE as configure_file(... @ONLY) does, without the
# template's first lines, its licence header: what is made from it is JSON,
# which takes no comment, or a text for users, which needs none. Any other
# argument (NEWLINE_STYLE CRLF, say) is configure_file's.
function(numarel_configure template output)
    cmake_path(ABSOLUTE_PATH template BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
    file(READ ${template} text)
    string(REGEX REPLACE "^([^\n]*SPDX-[A-Za-z-]+:[^\n]*\n)+\n?" "" text "${text}")
    file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY ${ARGN})
endfunction()
