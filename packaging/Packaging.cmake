# Install rules and the packages built from them (cpack: a .tar.gz and a .deb). The installed
# game reads its settings from <prefix>/share/mischief/config, found from its own executable;
# saves go to the user's data folder as in any other run.
install(TARGETS mischief RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/config/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mischief/config)
if(EXISTS ${PROJECT_SOURCE_DIR}/content)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mischief/content)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/mischief.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/mischief.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)

set(CPACK_PACKAGE_NAME mischief)
set(CPACK_PACKAGE_VENDOR "Mischief developers")
set(CPACK_PACKAGE_CONTACT "Mischief developers <mischief@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Single-player third-person mischief game")
set(CPACK_PACKAGE_DESCRIPTION "A tiny character loose in a house: grab, carry, throw and break things,
ride the cat, drive cars and take on short timed missions.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the game links come from dpkg-shlibdeps; the font is read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
