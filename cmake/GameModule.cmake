# Helpers shared by every module's CMakeLists.txt.
#
#   game_module(NAME DEPS a b c)      library from every *.cpp in the folder (not tests/)
#   game_module(NAME DIRS x y DEPS a) one library from every *.cpp of the named sub-folders
#   game_tests(NAME DEPS a b c)       one GoogleTest executable from tests/*.cpp, registered with CTest
#
# Sources are globbed so that adding a file to a module never means editing another folder.

set(GAME_WARNINGS -Wall -Wextra -Wpedantic)
# GCC 12 at -O3 reports impossible overlaps inside libstdc++'s string concatenation
# ("literal" + std::string), a false positive fixed in GCC 13 (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND GAME_WARNINGS -Wno-restrict)
endif()

set(GAME_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Clang's UBSan "function" check stores a type record in front of every function as an offset
  # to its RTTI. With functions in sections of their own (-ffunction-sections, the default of the
  # phone toolchains) clang 14 cannot emit that offset for the split resume/destroy functions of
  # a coroutine ("Cannot represent a difference across sections"): files with coroutines
  # (drawing/file_io.cpp, services/net/network_controller.cpp...) stop compiling. Our own build
  # does not split sections today, but the check is off so that the sanitizer build works with any
  # toolchain flags; the rest of UBSan stays on.
  list(APPEND GAME_SANITIZE_FLAGS -fno-sanitize=function)
endif()

function(game_apply_flags target)
  target_compile_options(${target} PRIVATE ${GAME_WARNINGS})
  if(GAME_SANITIZE)
    target_compile_options(${target} PRIVATE ${GAME_SANITIZE_FLAGS} -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

function(game_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_DEPS;DIRS" ${ARGN})
  if(ARG_DIRS)
    set(_srcs)
    foreach(_dir IN LISTS ARG_DIRS)
      file(GLOB _dir_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.cpp)
      list(APPEND _srcs ${_dir_srcs})
    endforeach()
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  target_compile_definitions(${name} PUBLIC GAME_ASSETS_DIR="${GAME_ASSETS_DIR}"
    GAME_BUILT_ASSETS_DIR="${GAME_BUILT_ASSETS_DIR}")
  game_apply_flags(${name})
  if(GAME_SANITIZE)
    target_compile_options(${name} PUBLIC ${GAME_SANITIZE_FLAGS})
    target_link_options(${name} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

function(game_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(GAME_WEB)
    return()  # the browser build is the game alone
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name}_tests ${_srcs})
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name}_tests PRIVATE
    GAME_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    GAME_BINARY_DIR="${CMAKE_BINARY_DIR}")
  game_apply_flags(${name}_tests)
  add_test(NAME ${name} COMMAND ${name}_tests)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "GAME_USER_DATA_DIR=${CMAKE_BINARY_DIR}/test-user-data/${name};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
