# Installation layout and the Debian package.
#   bin/decant, bin/decant-levels,      the game, the level tool and the
#   bin/decant-icon                     icon capture tool
#   share/decant/assets/                levels, tuning data, sounds, fonts, sprites
# The game finds its assets next to the binary at ../share/decant/assets, so the
# installed game runs from anywhere.
include(GNUInstallDirs)
# Installing and packaging take the tree as built: they never start a build of
# their own (cpack's install step would otherwise rebuild everything first).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

foreach(_exe decant decant-levels decant-icon)
  if(TARGET ${_exe})
    install(TARGETS ${_exe} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
  endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/decant/assets
        COMPONENT game PATTERN ".gitkeep" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)

set(CPACK_PACKAGE_NAME "decant")
set(CPACK_PACKAGE_VENDOR "The Decant team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Decant: a liquid-sorting puzzle game with 1490 levels")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "decant@localhost")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package carries stripped binaries (a RelWithDebInfo game is ten times the size).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The sound, preference-store and PNG libraries are opened at run time, so the
# dependency scan cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, libsqlite3-0, libpng16-16")
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)
