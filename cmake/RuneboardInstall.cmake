# Installing the game where desktop Linux expects it, and the Debian package (cpack -G DEB).
#
#   cmake --install build --prefix /usr/local
#
#   bin/runeboard                                    the game
#   lib/runeboard/libStockfishLib.so                 its engine library, found through the game's run path
#   lib/runeboard/libruneboard_ffmpeg.so             its video module (loaded when a video first plays)
#   share/runeboard/data/                            the game's own data (found from the game's folder)
#   share/applications/org.runeboard.Runeboard.desktop, share/metainfo/...metainfo.xml
#   share/icons/hicolor/{64x64,128x128,256x256}/apps/org.runeboard.Runeboard.png
#   share/man/man6/runeboard.6                        made from --help
#
# The art, sounds, music and the engine program come from Debian packages at run time.
include(GNUInstallDirs)

set(RUNEBOARD_APP_ID org.runeboard.Runeboard)
# RUNEBOARD_INSTALL_ENGINE_DIR: set in the top CMakeLists.txt (the game is built knowing it).

set_target_properties(runeboard PROPERTIES INSTALL_RPATH "$ORIGIN/../${RUNEBOARD_INSTALL_ENGINE_DIR}")
install(TARGETS runeboard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS StockfishLib runeboard_ffmpeg LIBRARY DESTINATION ${RUNEBOARD_INSTALL_ENGINE_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/runeboard/data)

install(FILES ${PROJECT_SOURCE_DIR}/install/${RUNEBOARD_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/install/${RUNEBOARD_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/install/${RUNEBOARD_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/install/${RUNEBOARD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons: the head of the Grand Marshal's portrait (Team A's king) from wesnoth-1.16-data.
set(RUNEBOARD_ICON_SOURCE /usr/share/games/wesnoth/1.16/data/core/images/portraits/humans/marshal.png
    CACHE FILEPATH "Wesnoth portrait the game's icons are cut from")
find_program(RUNEBOARD_CONVERT convert)
if(EXISTS ${RUNEBOARD_ICON_SOURCE} AND RUNEBOARD_CONVERT)
  set(icons)
  foreach(size 64 128 256)
    set(icon ${PROJECT_BINARY_DIR}/install/icons/${size}x${size}/${RUNEBOARD_APP_ID}.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/install/icons/${size}x${size}
      COMMAND ${RUNEBOARD_CONVERT} ${RUNEBOARD_ICON_SOURCE} -crop 230x230+85+0 +repage -resize ${size}x${size}
              -strip PNG32:${icon}
      DEPENDS ${RUNEBOARD_ICON_SOURCE} VERBATIM)
    list(APPEND icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(runeboard_icons ALL DEPENDS ${icons})
else()
  message(WARNING "No icons: they are cut from ${RUNEBOARD_ICON_SOURCE} (package wesnoth-1.16-data) with ImageMagick's convert")
endif()

# The manual page, from the game's own --help.
find_program(RUNEBOARD_HELP2MAN help2man)
if(RUNEBOARD_HELP2MAN)
  set(man ${PROJECT_BINARY_DIR}/install/runeboard.6)
  add_custom_command(OUTPUT ${man}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 RUNEBOARD_DATA_DIR=${PROJECT_SOURCE_DIR}/data
            ${RUNEBOARD_HELP2MAN} --no-info --section=6
            "--name=chess with animated fantasy characters" --output=${man} $<TARGET_FILE:runeboard>
    DEPENDS runeboard VERBATIM)
  add_custom_target(runeboard_man ALL DEPENDS ${man})
  install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "No manual page: it is made with help2man")
endif()

# cpack -G DEB: library dependencies from dpkg-shlibdeps, plus what the game loads at run time.
set(CPACK_PACKAGE_NAME runeboard)
set(CPACK_PACKAGE_VENDOR "Runeboard")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess with animated fantasy characters")
set(CPACK_PACKAGE_DESCRIPTION "Chess in which every piece is an animated fantasy character: every move is a
short scene, every capture a blow, a spell, an arrow or a teleport. Play the computer
(Stockfish, strength 0 to 100), a friend on the same screen, or mate-in-N puzzles from
the Lichess database across the worlds of an overworld with a tutorial; or watch the
computer play itself.")
set(CPACK_PACKAGE_CONTACT "Runeboard developers <runeboard@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "stockfish, wesnoth-1.16-data, wesnoth-1.16-music, fonts-dejavu-core")
include(CPack)
