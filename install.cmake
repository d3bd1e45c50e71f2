# Installation: `cmake --install build --prefix DIR` gives
#   DIR/bin/shooter                    launcher: runs the game in its data folder
#   DIR/lib/shooter/shooter            the program, with allegro.cfg beside it
#   DIR/share/shooter/data/            pictures, sounds, tunes, wave scripts, font
#   DIR/share/shooter/patches/         the MIDI patch index for Allegro's synth
#   DIR/share/applications/shooter.desktop
#   DIR/share/icons/hicolor/64x64/apps/shooter.png
# and the same launcher, program and desktop entry for shooter-gl when it is built.

set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(INSTALL_GEN_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${INSTALL_GEN_DIR})

set(INSTALLED_PROGRAMS shooter)
if(TARGET shooter-gl)
  list(APPEND INSTALLED_PROGRAMS shooter-gl)
endif()

foreach(PROGRAM ${INSTALLED_PROGRAMS})
  if(PROGRAM STREQUAL "shooter")
    set(DESKTOP_NAME "Shooter")
  else()
    set(DESKTOP_NAME "Shooter (OpenGL)")
  endif()
  configure_file(${PACKAGING_DIR}/launcher.sh.in ${INSTALL_GEN_DIR}/${PROGRAM} @ONLY)
  configure_file(${PACKAGING_DIR}/shooter.desktop.in ${INSTALL_GEN_DIR}/${PROGRAM}.desktop @ONLY)
  install(TARGETS ${PROGRAM} RUNTIME DESTINATION lib/shooter)
  install(PROGRAMS ${INSTALL_GEN_DIR}/${PROGRAM} DESTINATION bin)
  install(FILES ${INSTALL_GEN_DIR}/${PROGRAM}.desktop DESTINATION share/applications)
endforeach()

# Allegro reads allegro.cfg beside the executable; the installed one names
# the patch index by a path relative to the data folder, the working folder.
if(EXISTS ${CMAKE_BINARY_DIR}/allegro.cfg)
  file(READ ${CMAKE_BINARY_DIR}/allegro.cfg INSTALLED_ALLEGRO_CFG)
  string(REGEX REPLACE "\npatches = [^\n]*" "\npatches = ../patches/default.cfg"
    INSTALLED_ALLEGRO_CFG "${INSTALLED_ALLEGRO_CFG}")
  file(WRITE ${INSTALL_GEN_DIR}/allegro.cfg "${INSTALLED_ALLEGRO_CFG}")
  install(FILES ${INSTALL_GEN_DIR}/allegro.cfg DESTINATION lib/shooter)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/patches/ DESTINATION share/shooter/patches)
endif()

# The data the build wrote (its allegro.cfg belongs beside the program).
install(DIRECTORY ${DATA_DIR}/ DESTINATION share/shooter/data
  PATTERN allegro.cfg EXCLUDE PATTERN "screen*.bmp" EXCLUDE)

# The icon: our own ship, magenta made transparent, centred on 64 x 64.
find_program(CONVERT_PROGRAM convert PATHS /usr/bin NO_DEFAULT_PATH)
set(ICON_FILE ${INSTALL_GEN_DIR}/shooter.png)
if(CONVERT_PROGRAM AND TARGET pictures)
  add_custom_command(OUTPUT ${ICON_FILE}
    COMMAND ${CONVERT_PROGRAM} ${DATA_DIR}/ship.bmp -transparent "#FF00FF"
      -resize 60x60 -background none -gravity center -extent 64x64 PNG32:${ICON_FILE}
    DEPENDS ${DATA_DIR}/ship.bmp
    COMMENT "Making the 64 x 64 icon from ship.bmp" VERBATIM)
  add_custom_target(icon ALL DEPENDS ${ICON_FILE})
  add_dependencies(icon pictures)
  install(FILES ${ICON_FILE} DESTINATION share/icons/hicolor/64x64/apps)
else()
  message(STATUS "ImageMagick's convert or the pictures are missing: no icon is installed")
endif()

# The installed tree: its files, and every launcher starting its game (X
# quits). The machines running the tests have no sound card: shooter-gl
# gets SDL's dummy audio driver and Mesa's software OpenGL.
string(REPLACE ";" " " INSTALLED_PROGRAMS "${INSTALLED_PROGRAMS}")
set(STARTED_PROGRAMS "${INSTALLED_PROGRAMS}")
add_test(NAME install_tree
  COMMAND timeout 300 xvfb-run -a -s "-screen 0 640x480x24"
    bash ${PACKAGING_DIR}/install_test.sh ${CMAKE_BINARY_DIR} "${INSTALLED_PROGRAMS}"
      "${STARTED_PROGRAMS}")
set_tests_properties(install_tree PROPERTIES TIMEOUT 320
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;SHOOTER_NO_MESSAGE_BOX=1;LIBGL_ALWAYS_SOFTWARE=1")
