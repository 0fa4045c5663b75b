# The browser build: only the game, compiled by Debian's emscripten against the libraries that
# web/build-deps.sh builds into GAME_WEB_SYSROOT (scripts/web drives both).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "GAME_WEB needs emscripten's toolchain: configure with emcmake cmake (see scripts/web)")
endif()
set(GAME_WEB_SYSROOT "" CACHE PATH "Folder with the browser build's libraries (web/build-deps.sh)")
set(GAME_HOST_TABLEGEN "" CACHE FILEPATH "The table generator built for this machine (runs at build time)")
if(NOT EXISTS "${GAME_WEB_SYSROOT}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "GAME_WEB_SYSROOT (${GAME_WEB_SYSROOT}) holds no libraries: run web/build-deps.sh first")
endif()
if(NOT EXISTS "${GAME_HOST_TABLEGEN}")
  message(FATAL_ERROR "GAME_HOST_TABLEGEN (${GAME_HOST_TABLEGEN}) is missing: build tablegen for this machine first")
endif()

list(PREPEND CMAKE_FIND_ROOT_PATH "${GAME_WEB_SYSROOT}")
list(PREPEND CMAKE_PREFIX_PATH "${GAME_WEB_SYSROOT}")
list(APPEND CMAKE_MODULE_PATH "${CMAKE_SOURCE_DIR}/web/cmake")
set(ENV{PKG_CONFIG_LIBDIR} "${GAME_WEB_SYSROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The page's files: the data folder is preloaded at the same path it has here (the path the
# program is built to read), and the UI's fonts at the paths the game looks for them on a Debian
# desktop: Quicksand (fonts-quicksand) and WenQuanYi Micro Hei for Chinese (fonts-wqy-microhei).
set(GAME_WEB_FONTS "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf;/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf;/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
  CACHE STRING "The font files the page carries (each at its own path)")

# The debug console's Dear ImGui backends, as web/build-deps.sh leaves them (sources and headers).
set(IMGUI_BACKENDS "${GAME_WEB_SYSROOT}/share/imgui/backends")
set(IMGUI_BACKENDS_INCLUDE "${GAME_WEB_SYSROOT}/share/imgui/backends")

add_executable(tablegen IMPORTED GLOBAL)
set_target_properties(tablegen PROPERTIES IMPORTED_LOCATION "${GAME_HOST_TABLEGEN}")

# The game throws and catches C++ exceptions (bad files are reported, not fatal).
add_compile_options(-fexceptions)
# Coroutines hand over to each other by tail calls (every current browser runs them).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# Standard headers the browser's C++ library lacks (web/compat). Its coroutine header maps the
# experimental names that libc++ 13 has onto the standard ones, which clang warns about at
# every coroutine: a known state of this toolchain, not of the code.
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Called once every module exists: the page's link options.
function(game_web_finish)
  set(_pre "${CMAKE_SOURCE_DIR}/web/pre.js")
  set(_fonts "")
  foreach(_f IN LISTS GAME_WEB_FONTS)
    if(NOT EXISTS "${_f}")
      message(FATAL_ERROR "The page's font ${_f} is missing (scripts/web installs fonts-quicksand and fonts-wqy-microhei)")
    endif()
    list(APPEND _fonts "SHELL:--preload-file ${_f}@${_f}")
  endforeach()
  target_link_options(drawgame PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
    -sFETCH=1 -sEXIT_RUNTIME=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    -sEXPORTED_RUNTIME_METHODS=[callMain,FS,ENV] -lidbfs.js
    # The socket emulation of the C library calls these from JavaScript; they must be kept.
    -sEXPORTED_FUNCTIONS=[_main,_htons,_ntohs,_malloc,_free]
    # SDL's browser audio calls these JavaScript helpers from its inline scripts (their names
    # begin with a dollar sign, hence the list in a file).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/audio-funcs.json"
    "SHELL:--pre-js ${_pre}"
    "SHELL:--preload-file ${GAME_ASSETS_DIR}@${GAME_ASSETS_DIR}"
    ${_fonts}
    "SHELL:--exclude-file *.md" "SHELL:--exclude-file *.py")
  set_property(TARGET drawgame APPEND PROPERTY LINK_DEPENDS ${_pre})
  set_target_properties(drawgame PROPERTIES SUFFIX ".js")
  configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/src/app/index.html COPYONLY)
endfunction()
