# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# Configures TEMPLATE into OUTPUT (@VAR@ only), without the template's own
# licence header, for files that hold no comments or whose readers should not
# see it: the lines starting with # up to the first empty line. Further
# arguments go to file(CONFIGURE), such as NEWLINE_STYLE.
function(numarel_configure_template template output)
    file(READ ${template} content)
    string(REGEX REPLACE "^(#[^\n]*\n)+\n" "" content "${content}")
    file(CONFIGURE OUTPUT ${output} CONTENT "${content}" @ONLY ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
endfunction()
