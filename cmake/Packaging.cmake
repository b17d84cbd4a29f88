# Installation layout and the Debian package.
#   bin/decant, bin/decant-levels,      the game, the level tool and the
#   bin/decant-icon                     icon capture tool
#   share/decant/assets/                levels, tuning data, sounds, fonts, sprites
#   share/applications/decant.desktop   the desktop menu entry
#   share/icons/hicolor/NxN/apps/       its icons (192 and 512 px)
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

# The desktop menu entry and its icons, which the game's own icon capture draws at build time
# (three tubes of a level, the same pictures as the web app's icons).
install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/decant.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
find_program(DECANT_PYTHON3 python3)
if(TARGET decant-icon AND DECANT_PYTHON3)
  set(_icons ${CMAKE_BINARY_DIR}/desktop-icons)
  add_custom_command(
    OUTPUT ${_icons}/icon-192.png ${_icons}/icon-512.png
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
            ${DECANT_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/web-icons.py $<TARGET_FILE:decant-icon>
            ${PROJECT_SOURCE_DIR}/assets ${_icons}
    DEPENDS decant-icon ${PROJECT_SOURCE_DIR}/scripts/web-icons.py
    COMMENT "Drawing the desktop icons with decant-icon" VERBATIM)
  add_custom_target(decant-desktop-icons ALL DEPENDS ${_icons}/icon-192.png ${_icons}/icon-512.png)
  foreach(_size 192 512)
    install(FILES ${_icons}/icon-${_size}.png RENAME decant.png COMPONENT game
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
  endforeach()
else()
  message(WARNING "No python3 or no icon tool: the desktop entry is installed without its icons")
endif()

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
