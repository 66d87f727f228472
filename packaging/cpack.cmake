# The Debian package: `cpack -G DEB` in a build tree (scripts/package-deb.sh
# builds one with the distribution's hardening flags and checks it).
set(CPACK_PACKAGE_NAME pelmoraw)
set(CPACK_PACKAGE_VENDOR Ovandel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-by-side compare of text files and folders")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELMORAW_PACKAGE_MAINTAINER}")
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ovandel <pelmoraw@ovandel.example>")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (Qt, the C++ runtime) come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Japanese faces the view falls back on, Qt's own Japanese texts (the
# platform's file, colour, print and message dialogs), and the opener of
# help texts and addresses.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-ipafont-mincho, fonts-ipafont-gothic, qt6-translations-l10n, xdg-utils")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pelmoraw compares an old and a new text file, or two folder trees, line by
line and shows one side-by-side listing with unchanged, changed, added and
deleted lines in their own colours and the differing characters of changed
lines marked, followed by a table of program step counts.

Text is read as Shift-JIS, UTF-16LE, ISO-2022-JP, EUC-JP or UTF-8. The
package holds the desktop program Pelmoraw and the command-line program
pelmoraw-cli.")
set(CPACK_GENERATOR DEB)
include(CPack)
