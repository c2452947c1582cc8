# "make package": a Debian package (.deb) of what the install rules put under /usr, made by CPack
# in the Release build of "make install". Its binaries are stripped, its dependencies are those
# dpkg-shlibdeps finds in them, and cmake/package_staging.cmake adds what a Debian package holds
# beyond the install: the copyright file and the changelog, the manual page compressed.
set(BB_PACKAGE_MAINTAINER "BangBang maintainers <maintainers@users.noreply.c-seed-fa681ecf.example>"
    CACHE STRING "The Maintainer field of the Debian package")
set(BB_RELEASE_DATE "2027-01-02" CACHE STRING
    "The date of this version's release (YYYY-MM-DD), as the metainfo file's newest release has it")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bangbang)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BB_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maze-and-bombs game for two players on one keyboard")
set(CPACK_PACKAGE_DESCRIPTION
    "Two players share one keyboard and one screen and walk a maze of 15 by 13\n"
    "cells, lay bombs that burst into crosses of fire, break and push boxes, pick\n"
    "up power-ups and burn each other down from 10 hit points. Seven levels, sound\n"
    "and music, game controllers, a computer player and network play. The game's\n"
    "text is Chinese or English.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The mixer is loaded only when the sound starts (the game runs silent without it), the Chinese
# text needs a font that has it and the English text its Latin face; none shows in the
# binaries' own dependencies.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-mixer-2.0-0, fonts-wqy-zenhei, fonts-dejavu-core")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_staging.cmake)
# Read by the staging script (CPack hands it the CPACK_ variables only).
set(CPACK_BB_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_BB_RELEASE_DATE ${BB_RELEASE_DATE})
include(CPack)
