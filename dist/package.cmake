# `cpack -G DEB`: a Debian package of what `cmake --install` puts in place,
# under /usr. The libraries it needs are found by dpkg-shlibdeps from the
# programs themselves.
set(CPACK_PACKAGE_NAME quarmel)
set(CPACK_PACKAGE_VENDOR "the Quarmel developers")
set(CPACK_PACKAGE_CONTACT "${QUARMEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for Videotex page files")
set(CPACK_PACKAGE_DESCRIPTION
    "Quarmel shows Videotex pages: files holding the raw byte stream that a French\n"
    "videotex terminal received from a service, with its cursor addressing,\n"
    "colours, mosaic graphics, accents and downloadable character sets.\n"
    "Its window lists a folder's page files and plays each one chosen.\n"
    "The exporter quarmel-render turns pages into pictures, text or\n"
    "animations, and makes the thumbnails that file managers show of them.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
