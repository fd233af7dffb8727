# The Debian package of an installation: `cpack -G DEB` in the build folder. dpkg-shlibdeps
# fills in the libraries the programs link (ncursesw, libzip, the C++ runtime).
set(CPACK_PACKAGE_NAME zbupdate)
set(CPACK_PACKAGE_VENDOR "ZBUPDATE")
set(CPACK_PACKAGE_CONTACT "ZBUPDATE maintainers <zbupdate@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "German text-mode installer for MS-DOS, on a virtual PC")
set(CPACK_PACKAGE_DESCRIPTION
    "ZBUPDATE installs the expense application ZEB on MS-DOS PCs from diskettes or from a host "
    "session. Its programs zbupdate, zbdos, logo and pmdemo run on a virtual PC with DOS drives "
    "over host folders, a command processor and a terminal emulator with a simulated host, shown "
    "in the terminal or run headless from key scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "man-db")
include(CPack)
