# The Debian package made by `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME tavrelo)
set(CPACK_PACKAGE_VERSION 4.0.0.3)
set(CPACK_PACKAGE_CONTACT "Tavrelo <tavrelo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Connection-time counter for Internet plans sold by the hour")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The windows are laid out for Arial's metrics: Liberation Sans has them where Arial is missing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
