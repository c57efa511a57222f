# The Debian package: `cpack -G DEB` (tools/package-deb) makes vxfflash_<version>_amd64.deb of
# what the install rules put under /usr. The shared libraries' packages (Qt 6, the C++ runtime)
# are found by dpkg-shlibdeps; only what the programs load without linking is named here: the
# metric-compatible font the window draws Arial with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vxfflash)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora Communications Ltd")
set(CPACK_PACKAGE_CONTACT "vxfflash developers <vxfflash@velmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware upload utility for Velmora flash-upload units")
set(CPACK_PACKAGE_DESCRIPTION
    "Writes new firmware into the flash memory of a Velmora unit (modem, switch)\n"
    "through a serial port: a Software Upload of a block file, a binary image or an\n"
    "Intel HEX file into the unit's boot loader, or a Factory Bootstrap Upload\n"
    "through the processor's bootstrap loader.\n"
    "The package holds the window (vxfflash), the same jobs for scripts and\n"
    "production lines (vxfflash-cli) and a simulated unit on a pseudo-terminal\n"
    "(vxfflash-unit) for trying a job without hardware.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
