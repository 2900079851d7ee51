# The Debian package of the game (`make package`: vormel_<version>_<arch>.deb in the build folder).
# The game goes to /usr/games, the content tool to /usr/bin, the packaged content and the shipped
# settings to /usr/share/vormel (app/*/CMakeLists.txt); here: the menu entry, the icons, the
# AppStream metadata, the man pages and the package's own fields.
include(GNUInstallDirs)

# The build's version is the one its shipped settings give the game: app.version in vormel.toml.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORMEL_ROOT}/vormel.toml)
file(READ ${VORMEL_ROOT}/vormel.toml settings_text)
if(NOT settings_text MATCHES "\\[app\\][^[]*\nversion = \"([^\"]+)\"")
  message(FATAL_ERROR "vormel.toml: [app] has no version")
endif()
set(VORMEL_VERSION ${CMAKE_MATCH_1})

# eng::Paths::DefaultContentPath looks for share/vormel beside the program's own folder.
set(VORMEL_INSTALL_GAMESDIR games)
set(VORMEL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/vormel)
# Where `make build` has the content tool write the content and the icons it draws.
set(VORMEL_CONTENT_OUT ${CMAKE_BINARY_DIR}/content)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Man pages and the changelog go in compressed, as Debian wants them.
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${VORMEL_ROOT}/packaging/vormel.6.in ${packaging_out}/vormel.6 @ONLY)
configure_file(${VORMEL_ROOT}/packaging/vormel-content.1.in ${packaging_out}/vormel-content.1 @ONLY)
configure_file(${VORMEL_ROOT}/packaging/changelog ${packaging_out}/changelog COPYONLY)
foreach(page vormel.6 vormel-content.1 changelog)
  add_custom_command(OUTPUT ${packaging_out}/${page}.gz
                     COMMAND gzip -9 -n -k -f ${packaging_out}/${page}
                     DEPENDS ${packaging_out}/${page} VERBATIM)
  list(APPEND packaging_files ${packaging_out}/${page}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${packaging_files})

install(FILES ${packaging_out}/vormel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging_out}/vormel-content.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VORMEL_ROOT}/packaging/copyright ${packaging_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${VORMEL_ROOT}/packaging/com.vormel.stage.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VORMEL_ROOT}/packaging/com.vormel.stage.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${VORMEL_CONTENT_OUT}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vormel)
set(CPACK_PACKAGE_VERSION ${VORMEL_VERSION})
set(CPACK_PACKAGE_VENDOR "Vormel Stage developers")
set(CPACK_PACKAGE_CONTACT "Vormel Stage developers <dev@vormel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual music-making game with a band of animated characters")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick a mod, a themed band of animated characters with its own sound loops,
drag sound icons onto the performers, and a loop clock keeps every placed loop
in step, so the layers form a song. Mute, solo and remove performers, clear the
stage, or switch a mod to its alternate variant.

The package also holds vormel-content, the tool that makes, checks and serves
the game's content.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vormel.example)
# The libraries come from what the programs link (dpkg-shlibdeps); the faces the game asks
# fontconfig for are no library, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-noto-core, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
