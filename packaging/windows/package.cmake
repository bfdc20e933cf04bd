# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# Run by cpack (its External generator) once the install rules have staged the
# files: makes from them the zip and the Windows installer (make_downloads.py)
# and names them to cpack, which writes their sums beside them.
execute_process(
    COMMAND
        /usr/bin/python3 ${CPACK_NUMAREL_MAKE_DOWNLOADS} ${CPACK_TEMPORARY_DIRECTORY}
        ${CPACK_PACKAGE_FILE_NAME} ${CPACK_PACKAGE_VERSION} ${CPACK_PACKAGE_VENDOR} ${CPACK_NUMAREL_ICON}
        ${CPACK_TOPLEVEL_DIRECTORY} ${CPACK_NUMAREL_RELEASE_DATE} COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip
                                  ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
