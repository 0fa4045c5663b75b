# Rebuilds every completion skeleton from its rig and fails when a shipped file differs, so a
# rig or animation edited without running skeleton-build is caught.
#   cmake -DTOOL=... -DASSETS=... -DOUT=... -P check_current.cmake
file(GLOB rigs "${ASSETS}/SpineAnis/src/*.svg")
if(NOT rigs)
  message(FATAL_ERROR "no rig SVGs in ${ASSETS}/SpineAnis/src")
endif()
file(MAKE_DIRECTORY "${OUT}")
foreach(rig IN LISTS rigs)
  get_filename_component(id "${rig}" NAME_WE)
  execute_process(COMMAND "${TOOL}" "${rig}" "${OUT}/${id}.json" --animations "${ASSETS}/SpineAnis/src/${id}.anim.json"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "skeleton-build failed on ${rig}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${id}.json" "${ASSETS}/SpineAnis/${id}.json"
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "assets/SpineAnis/${id}.json is not what its rig builds: run skeleton-build (assets/SpineAnis/README.md)")
  endif()
endforeach()
