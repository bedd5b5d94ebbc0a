# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cmake --build build --target package` leaves
# build/tavrelo_<version>_amd64.deb.  Everything it holds is installed by the
# install() rules; this file adds the documentation files Debian asks for and
# sets the DEB generator.
# Directories as Debian expects them, whatever the umask of the build; set
# before the install() rules of the subdirectories.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(TAVRELO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(TAVRELO_DOC_DIR share/doc/tavrelo)

# Debian wants the manual page and the changelog compressed, without a time stamp.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(TAVRELO_GZIPPED_FILES "")
foreach(Pair "tavrelo.1|tavrelo.1.gz" "changelog|changelog.gz")
  string(REPLACE "|" ";" Pair "${Pair}")
  list(GET Pair 0 Source)
  list(GET Pair 1 Target)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/${Target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${GZIP_PROGRAM} -9nc ${TAVRELO_PACKAGING_DIR}/${Source} > ${CMAKE_BINARY_DIR}/packaging/${Target}
    DEPENDS ${TAVRELO_PACKAGING_DIR}/${Source}
    VERBATIM)
  list(APPEND TAVRELO_GZIPPED_FILES ${CMAKE_BINARY_DIR}/packaging/${Target})
endforeach()
add_custom_target(tavrelo_package_files ALL DEPENDS ${TAVRELO_GZIPPED_FILES})

install(FILES ${CMAKE_BINARY_DIR}/packaging/tavrelo.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${TAVRELO_PACKAGING_DIR}/copyright
        DESTINATION ${TAVRELO_DOC_DIR})
# The AppStream and desktop identity; the icons and the desktop entry bear it too.
set(TAVRELO_APP_ID io.github.tavrelo.Tavrelo)
install(FILES ${TAVRELO_PACKAGING_DIR}/${TAVRELO_APP_ID}.metainfo.xml DESTINATION share/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Seed 757e6aa3 maintainers <maintainers@users.noreply.c-seed-757e6aa3.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count connected time against a monthly plan of hours")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tavrelo is for Internet access sold as a monthly plan of so many hours.
Once a second it decides whether the Internet link is up, counts the
session's and the cumulative connected time against the plan, keeps the
count across runs, beeps and blinks once the plan is used up and proposes
the monthly reset. It shows live per-interface throughput in a banner
tucked into the top edge of the screen, a tray icon, a statistics grid and
a large gauge. Its texts are in French.

The command `tavrelo --status --json` prints the counter and the
interfaces as one JSON object, for status bars and scripts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows are drawn for these fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
