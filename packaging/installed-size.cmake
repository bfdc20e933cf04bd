# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# Run by cpack once it has made the Debian package: its Installed-Size as dpkg
# counts it (each file's size in KiB, rounded up, and one for each directory,
# its top one too),
# where cpack counts each directory as the 4 KiB a file system gives it. The
# package is made again from what it holds, with the same file times.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${deb}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND ${DPKG_DEB} --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    set(kib 1)
    file(
        GLOB_RECURSE entries
        LIST_DIRECTORIES true
        RELATIVE ${tree}
        ${tree}/*)
    foreach(entry IN LISTS entries)
        if(entry MATCHES "^DEBIAN(/|$)")
            continue()
        endif()
        if(IS_DIRECTORY ${tree}/${entry} OR IS_SYMLINK ${tree}/${entry})
            math(EXPR kib "${kib} + 1")
        else()
            file(SIZE ${tree}/${entry} bytes)
            math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
        endif()
    endforeach()
    file(READ ${tree}/DEBIAN/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
    file(WRITE ${tree}/DEBIAN/control "${control}")
    # The control file as cpack made it: its time the package's others'.
    execute_process(COMMAND touch --reference=${tree}/DEBIAN ${tree}/DEBIAN/control COMMAND_ERROR_IS_FATAL
                            ANY)
    execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz --build ${tree} ${deb}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
