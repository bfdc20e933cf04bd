# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# Run by cpack (its External generator) once the install rules have staged the
# page: zips it, and names the zip to cpack, which writes its sum beside it.
execute_process(
    COMMAND
        /usr/bin/python3 ${CPACK_NUMAREL_MAKE_ZIP} ${CPACK_TEMPORARY_DIRECTORY} ${CPACK_PACKAGE_FILE_NAME}
        ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip ${CPACK_NUMAREL_RELEASE_DATE}
        COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
