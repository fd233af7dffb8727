# The Debian package of an installation: `cpack -G DEB` in the build folder. dpkg-shlibdeps
# fills in the libraries the programs link (ncursesw, zlib, libx86emu3, the C++ runtime). The
# maintainer is set at configure time (-DZB_MAINTAINER="Name <address>"), by default the
# git author of the checkout.
execute_process(COMMAND git config user.name WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
execute_process(COMMAND git config user.email WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(git_name AND git_email AND NOT git_email MATCHES "@localhost")
  set(default_maintainer "${git_name} <${git_email}>")
else()
  set(default_maintainer "ZBUPDATE developers <zbupdate@example.org>")
endif()
set(ZB_MAINTAINER "${default_maintainer}" CACHE STRING "The Debian package's maintainer: Name <address>")
if(ZB_MAINTAINER MATCHES "@localhost" OR NOT ZB_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "ZB_MAINTAINER '${ZB_MAINTAINER}' is no 'Name <address>' with a real address")
endif()

set(CPACK_PACKAGE_NAME zbupdate)
set(CPACK_PACKAGE_VENDOR "ZBUPDATE")
set(CPACK_PACKAGE_CONTACT "${ZB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(ZB_DEB_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
# One string: a CMake list would join its parts with semicolons. CPack puts the summary
# before it as the synopsis.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "ZBUPDATE installs the expense application ZEB on MS-DOS PCs from\n"
       "diskettes or from a host session. Its programs zbupdate, zbdos, zblogo\n"
       "and zbpmdemo run on a virtual PC with DOS drives over host folders, a\n"
       "command processor and a terminal emulator with a simulated host, shown\n"
       "in the terminal or run headless from key scripts.")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "German text-mode installer for MS-DOS, on a virtual PC")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "man-db")

# The package's documentation as Debian has it: the licence as a machine-readable
# copyright file and a compressed changelog.Debian.
set(doc ${CMAKE_BINARY_DIR}/debian-doc)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP ZB_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
else()
  execute_process(COMMAND git log -1 --format=%aD WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE ZB_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT ZB_CHANGELOG_DATE)
    string(TIMESTAMP ZB_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  endif()
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/copyright.in ${doc}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${doc}/changelog.Debian @ONLY)
find_program(ZB_GZIP gzip)
if(ZB_GZIP)
  add_custom_command(OUTPUT ${doc}/changelog.Debian.gz
                     COMMAND ${ZB_GZIP} -9nc ${doc}/changelog.Debian > ${doc}/changelog.Debian.gz
                     DEPENDS ${doc}/changelog.Debian)
  add_custom_target(debian_changelog ALL DEPENDS ${doc}/changelog.Debian.gz)
  install(FILES ${doc}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${doc}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The package is not uploaded to Debian: its first changelog entry closes no bug.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME zbupdate)
include(CPack)
