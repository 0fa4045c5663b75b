# Installs the build into a scratch prefix and plays a level with the installed game, from
# another working folder, to show that it finds its own data folder: it must finish picture
# 10101, and must fail on a picture removed from the installed copy (so it cannot be reading the
# source tree's assets instead).
#   cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/drawgame share/applications/drawgame.desktop share/icons/hicolor/scalable/apps/drawgame.svg
          share/drawgame/SvgFiles/10101.svg)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

set(ENV{GAME_ASSETS_DIR} "")
set(ENV{GAME_USER_DATA_DIR} "${PREFIX}/user-data")
execute_process(COMMAND "${PREFIX}/bin/drawgame" --headless --autoplay --svg 10101 --screenshot "${PREFIX}/done.png"
                WORKING_DIRECTORY "${PREFIX}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0 OR NOT EXISTS "${PREFIX}/done.png")
  message(FATAL_ERROR "the installed game did not finish picture 10101 (exit ${rc})")
endif()

file(REMOVE "${PREFIX}/share/drawgame/SvgFiles/10102.svg")
execute_process(COMMAND "${PREFIX}/bin/drawgame" --headless --autoplay --svg 10102
                WORKING_DIRECTORY "${PREFIX}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "the installed game played a picture missing from its data folder: it reads another one")
endif()
message(STATUS "the installed game plays from ${PREFIX}/share/drawgame")
