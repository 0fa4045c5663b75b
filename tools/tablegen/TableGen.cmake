# game_tables(<target> SHEETS <sheet.tsv>... [INCLUDE_PREFIX <dir>] [EMBED])
#
# Runs the table generator on each spreadsheet at build time: the generated header
# <INCLUDE_PREFIX>/<class_name>_excel_data.h goes under the target's build folder (on the
# target's include path) and the data asset <sheet name>.asset beside it. With EMBED the assets
# are also compiled into the target (FindEmbeddedTableAsset, data/table_assets.h).
#
# The class name is read from row 1 of each sheet when CMake configures, so CMake reconfigures
# by itself when a sheet changes; editing a sheet and building is all it takes.
function(game_tables target)
  cmake_parse_arguments(ARG "EMBED" "INCLUDE_PREFIX" "SHEETS" ${ARGN})
  if(NOT ARG_INCLUDE_PREFIX)
    set(ARG_INCLUDE_PREFIX data/tables)
  endif()
  set(gen_root ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(asset_dir ${CMAKE_CURRENT_BINARY_DIR}/table_assets)
  set(outputs)
  set(assets)
  foreach(sheet IN LISTS ARG_SHEETS)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sheet})
    file(STRINGS ${sheet} head LIMIT_COUNT 1 ENCODING UTF-8)
    string(REGEX MATCH "class\t([A-Za-z_][A-Za-z0-9_]*)" matched "${head}")
    if(NOT matched)
      message(FATAL_ERROR "${sheet}:1: error: row 1 must hold the word class and the table's class name, separated by a tab")
    endif()
    set(cls ${CMAKE_MATCH_1})
    string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" snake "${cls}")
    string(REGEX REPLACE "([A-Z])([A-Z][a-z])" "\\1_\\2" snake "${snake}")
    string(TOLOWER "${snake}" snake)
    get_filename_component(stem ${sheet} NAME_WE)
    file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${sheet})
    set(header ${gen_root}/${ARG_INCLUDE_PREFIX}/${snake}_excel_data.h)
    set(asset ${asset_dir}/${stem}.asset)
    add_custom_command(
      OUTPUT ${header} ${asset}
      COMMAND tablegen ${sheet} --header ${header} --asset-dir ${asset_dir} --shown-as ${shown}
      DEPENDS tablegen ${sheet}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      COMMENT "Generating ${cls}ExcelData from ${shown}"
      VERBATIM)
    list(APPEND outputs ${header})
    list(APPEND assets ${asset})
  endforeach()
  if(ARG_EMBED)
    set(embedded ${gen_root}/table_assets_embedded.cpp)
    add_custom_command(
      OUTPUT ${embedded}
      COMMAND tablegen --embed ${embedded} ${assets}
      DEPENDS tablegen ${assets}
      COMMENT "Compiling the table assets into ${target}"
      VERBATIM)
    list(APPEND outputs ${embedded})
  endif()
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} PUBLIC ${gen_root})
endfunction()
