# Installation, two layouts.
#
# Without SHOOTER_DATA_DIR, `cmake --install build --prefix DIR` gives a tree
# that can move as a whole:
#   DIR/bin/shooter                    launcher: runs the game in its data folder
#   DIR/lib/shooter/shooter            the program, with allegro.cfg beside it
#   DIR/share/shooter/data/            pictures, sounds, tunes, wave scripts, font
#   DIR/share/shooter/patches/         the MIDI patch index for Allegro's synth
#
# With SHOOTER_DATA_DIR (a Debian package: /usr/share/games/shooter, prefix
# /usr), the layout of the system's games, no launchers:
#   PREFIX/games/shooter               the program of installed/, reading SHOOTER_DATA_DIR
#   SHOOTER_DATA_DIR/                  the data, allegro.cfg and patches/
#
# Both: a desktop entry per program in share/applications, the icons at 64,
# 128 and 256 pixels in share/icons/hicolor, the AppStream metainfo in
# share/metainfo and the manual pages in share/man/man6; the same for
# shooter-gl when it is built.

set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(INSTALL_GEN_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${INSTALL_GEN_DIR})

set(INSTALLED_PROGRAMS shooter)
if(TARGET shooter-gl)
  list(APPEND INSTALLED_PROGRAMS shooter-gl)
endif()

foreach(PROGRAM ${INSTALLED_PROGRAMS})
  if(PROGRAM STREQUAL "shooter")
    set(DESKTOP_NAME "Zenth")
  else()
    set(DESKTOP_NAME "Zenth (OpenGL)")
  endif()
  configure_file(${PACKAGING_DIR}/shooter.desktop.in ${INSTALL_GEN_DIR}/${PROGRAM}.desktop @ONLY)
  install(FILES ${INSTALL_GEN_DIR}/${PROGRAM}.desktop DESTINATION share/applications)
  install(FILES ${PACKAGING_DIR}/${PROGRAM}.6 DESTINATION share/man/man6)
  if(SHOOTER_DATA_DIR)
    install(TARGETS installed_${PROGRAM} RUNTIME DESTINATION games)
  else()
    configure_file(${PACKAGING_DIR}/launcher.sh.in ${INSTALL_GEN_DIR}/${PROGRAM} @ONLY)
    install(TARGETS ${PROGRAM} RUNTIME DESTINATION lib/shooter)
    install(PROGRAMS ${INSTALL_GEN_DIR}/${PROGRAM} DESTINATION bin)
  endif()
endforeach()
install(FILES ${PACKAGING_DIR}/org.example.shooter.metainfo.xml DESTINATION share/metainfo)

# Allegro reads allegro.cfg beside the executable; the moving tree's names
# the patch index by a path relative to the data folder, the working folder.
# The games layout puts it in the data folder, which `shooter` tells Allegro
# to read, naming the index by its installed path.
if(EXISTS ${CMAKE_BINARY_DIR}/allegro.cfg)
  file(READ ${CMAKE_BINARY_DIR}/allegro.cfg INSTALLED_ALLEGRO_CFG)
  if(SHOOTER_DATA_DIR)
    set(PATCHES_PATH ${SHOOTER_DATA_DIR}/patches/default.cfg)
    string(REPLACE "from the folder of the executable" "from the data folder"
      INSTALLED_ALLEGRO_CFG "${INSTALLED_ALLEGRO_CFG}")
    set(ALLEGRO_CFG_DESTINATION ${SHOOTER_DATA_DIR})
    set(PATCHES_DESTINATION ${SHOOTER_DATA_DIR}/patches)
  else()
    set(PATCHES_PATH ../patches/default.cfg)
    set(ALLEGRO_CFG_DESTINATION lib/shooter)
    set(PATCHES_DESTINATION share/shooter/patches)
  endif()
  string(REGEX REPLACE "\npatches = [^\n]*" "\npatches = ${PATCHES_PATH}"
    INSTALLED_ALLEGRO_CFG "${INSTALLED_ALLEGRO_CFG}")
  file(WRITE ${INSTALL_GEN_DIR}/allegro.cfg "${INSTALLED_ALLEGRO_CFG}")
  install(FILES ${INSTALL_GEN_DIR}/allegro.cfg DESTINATION ${ALLEGRO_CFG_DESTINATION})
  install(DIRECTORY ${CMAKE_BINARY_DIR}/patches/ DESTINATION ${PATCHES_DESTINATION})
endif()

# The data the build wrote (its allegro.cfg names the build tree's patches).
if(SHOOTER_DATA_DIR)
  set(DATA_DESTINATION ${SHOOTER_DATA_DIR})
else()
  set(DATA_DESTINATION share/shooter/data)
endif()
install(DIRECTORY ${DATA_DIR}/ DESTINATION ${DATA_DESTINATION}
  PATTERN allegro.cfg EXCLUDE PATTERN "screen*.bmp" EXCLUDE)

# The icons: our own ship, drawn by make_pictures at each size.
foreach(ICON_SIZE 64 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/shooter-${ICON_SIZE}.png
    DESTINATION share/icons/hicolor/${ICON_SIZE}x${ICON_SIZE}/apps RENAME shooter.png)
endforeach()

# The installed tree: its files, and every launcher starting its game (X
# quits). The machines running the tests have no sound card: shooter-gl
# gets SDL's dummy audio driver and Mesa's software OpenGL.
# The games layout has fixed paths; tools/package_test.sh checks it installed.
string(REPLACE ";" " " INSTALLED_PROGRAMS "${INSTALLED_PROGRAMS}")
set(STARTED_PROGRAMS "${INSTALLED_PROGRAMS}")
if(NOT SHOOTER_DATA_DIR)
add_test(NAME install_tree
  COMMAND timeout 300 ${X_SERVER} 640x480x24
    bash ${PACKAGING_DIR}/install_test.sh ${CMAKE_BINARY_DIR} "${INSTALLED_PROGRAMS}"
      "${STARTED_PROGRAMS}")
set_tests_properties(install_tree PROPERTIES TIMEOUT 320 LABELS x11
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;SHOOTER_NO_MESSAGE_BOX=1;LIBGL_ALWAYS_SOFTWARE=1")
endif()
