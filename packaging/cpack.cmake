# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# The Debian package: `cpack --preset release` in the source folder.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Plain strip keeps the .comment section (the compilers' version strings) that
# Debian's dh_strip would remove: lintian's info tag binary-has-unneeded-section
# stays for it.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_GENERATOR DEB)

# numarel_1.00~deb12_amd64.deb: a package for each Debian release.
set(CPACK_DEBIAN_PACKAGE_VERSION ${NUMAREL_DEB_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The first line of the description is the summary above. Debian's descriptions
# are English; the program itself speaks Spanish.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Numarel checks a Spanish bank account code, the 20-digit Código Cuenta
Cliente (CCC): the entity code, the office code, the two control digits and
the account number. It says which part is malformed, that the code is right,
or which two control digits it should have. Its window and messages are in
Spanish.")
# Exactly what the program loads: the libraries its binary links (shlibs),
# and the platform plugins Qt loads by name, X11's (in libqt6gui6, which it
# links) and Wayland's, where GNOME and KDE Plasma run it natively.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland")
# What it uses where it is there: the font drawn to the widths the window is
# laid out for (the fitting makes room for any other), and Qt's own texts (a
# field's context menu) in Spanish.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-translations-l10n")

# Its SHA-256 sum beside it, as beside every download.
set(CPACK_PACKAGE_CHECKSUM SHA256)

# The package's file times are the last commit's (see cpack-times.cmake), and
# its Installed-Size is dpkg's count (see installed-size.cmake).
set(CPACK_NUMAREL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-times.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/installed-size.cmake)

include(CPack)
