# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# Makes TARGET, a Windows program, load each Windows DLL named (by its MinGW-w64
# import library: version for VERSION.dll) when one of its functions is first
# called, not as Windows starts the program. Windows resolves a program's
# imports before any of its code runs, from the program's own folder first for
# every DLL that is not one of its KnownDLLs; loaded later, they come from
# where the program has told Windows to look by then (window/systemdlls.cpp).
#
# For each, a delay-import library takes the import library's place on the
# link line (its folder comes first): it has the same functions, whose first
# call loads the DLL (through __delayLoadHelper2, which the program defines).
# The functions are read from MinGW-w64's import library, so whatever the
# program calls is there.
#     numarel_delay_load(TARGET LIBRARY...)
function(numarel_delay_load target)
    if(NOT CMAKE_NM OR NOT CMAKE_DLLTOOL)
        message(FATAL_ERROR "delay-loading needs MinGW-w64's nm and dlltool")
    endif()
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/delay-load)
    file(MAKE_DIRECTORY ${folder})
    set(made)
    foreach(library IN LISTS ARGN)
        find_library(import_${library} NAMES lib${library}.a REQUIRED NO_CACHE)
        set(import ${import_${library}})
        execute_process(COMMAND ${CMAKE_DLLTOOL} --identify ${import} OUTPUT_VARIABLE dll
                        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        if(dll MATCHES "\n")
            message(
                FATAL_ERROR "lib${library}.a imports from several DLLs, which its functions do not tell apart"
            )
        endif()
        # Its functions: the names it defines both as code and as an import
        # (data it exports has no code of its own, and cannot be delay-loaded).
        execute_process(COMMAND ${CMAKE_NM} --defined-only --extern-only --portability ${import}
                        OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "__imp_[^ \n]+ I" imports "${symbols}")
        set(exports "LIBRARY \"${dll}\"\nEXPORTS\n")
        foreach(imported IN LISTS imports)
            string(REGEX REPLACE "^__imp_([^ ]+) I$" "\\1" name "${imported}")
            if(symbols MATCHES "(^|\n)${name} T ")
                string(APPEND exports "${name}\n")
            endif()
        endforeach()
        file(CONFIGURE OUTPUT ${folder}/${library}.def CONTENT "${exports}")
        add_custom_command(
            OUTPUT ${folder}/lib${library}.a
            COMMAND ${CMAKE_DLLTOOL} --input-def ${library}.def --dllname ${dll} --output-delaylib
                    lib${library}.a
            DEPENDS ${folder}/${library}.def
            # Its members are named after the library as given: no path of the build.
            WORKING_DIRECTORY ${folder}
            VERBATIM)
        list(APPEND made ${folder}/lib${library}.a)
    endforeach()
    # What an earlier configuration made for a DLL no longer named would still
    # be found there first, and read by the tests.
    file(GLOB there ${folder}/*)
    foreach(file IN LISTS there)
        cmake_path(GET file STEM LAST_ONLY name)
        string(REGEX REPLACE "^lib" "" name "${name}")
        if(NOT name IN_LIST ARGN)
            file(REMOVE ${file})
        endif()
    endforeach()
    add_custom_target(${target}_delay_load DEPENDS ${made})
    add_dependencies(${target} ${target}_delay_load)
    target_link_directories(${target} BEFORE PRIVATE ${folder})
    # The link starts again when one of them changes, or the list of them does.
    file(CONFIGURE OUTPUT ${folder}.list CONTENT "${ARGN}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${made} ${folder}.list)
endfunction()
