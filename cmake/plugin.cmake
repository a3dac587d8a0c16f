# opfx_add_plugin(<deliverable> SOURCES <files...> [LIBS <targets...>])
#
# Builds <deliverable>.so into the shared plug-in folder. The library exports the
# host entry `main` and nothing else; everything of ours is hidden and bound locally,
# so several of our plug-ins can live in one host process side by side. The effect's
# own code is compiled once, into <deliverable>_effect, which the LV2 build of the
# deliverable (cmake/lv2.cmake) links as well.
include(${CMAKE_CURRENT_LIST_DIR}/lv2.cmake)

option(OPFX_CURRENT_HOSTS
  "VST libraries for current hosts: announce processReplacing, answer that every parameter can be automated, give effect, vendor and product names and a tail size, and unique parameter names" OFF)
# The earlier option, which announced processReplacing alone, now asks for this build.
if(OPFX_ANNOUNCE_REPLACING AND NOT OPFX_CURRENT_HOSTS)
  message(STATUS "OPFX_ANNOUNCE_REPLACING is now part of OPFX_CURRENT_HOSTS: building for current hosts")
  set(OPFX_CURRENT_HOSTS ON)
endif()

function(opfx_add_plugin name)
  cmake_parse_arguments(PLUGIN "TEST_ONLY" "" "SOURCES;LIBS" ${ARGN})
  if(PLUGIN_TEST_ONLY)
    # Test plug-ins take compile definitions of their own on the library target.
    add_library(${name} MODULE ${PLUGIN_SOURCES} ${PROJECT_SOURCE_DIR}/framework/entry.cpp)
    target_link_libraries(${name} PRIVATE opfx_framework ${PLUGIN_LIBS} opfx_options)
  else()
    add_library(${name}_effect OBJECT ${PLUGIN_SOURCES})
    target_link_libraries(${name}_effect PUBLIC opfx_framework ${PLUGIN_LIBS} PRIVATE opfx_options)
    add_library(${name} MODULE ${PROJECT_SOURCE_DIR}/framework/entry.cpp)
    target_link_libraries(${name} PRIVATE ${name}_effect opfx_options)
    opfx_add_lv2(${name})
  endif()
  if(OPFX_CURRENT_HOSTS)
    target_compile_definitions(${name} PRIVATE OPFX_CURRENT_HOSTS OPFX_DELIVERABLE="${name}")
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _opfx_give_tail [[${name}]])")
  endif()
  if(PLUGIN_TEST_ONLY)
    set(out_dir ${OPFX_TEST_PLUGIN_DIR})
  else()
    set(out_dir ${OPFX_PLUGIN_DIR})
    set_property(GLOBAL APPEND PROPERTY OPFX_PLUGINS ${name})
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${out_dir})
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/framework/exports.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/framework/exports.map)
  if(NOT OPFX_SANITIZE)
    # Sanitizer runtimes are resolved from the host process, so only plain builds
    # can insist that every symbol is defined.
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# The tail a current-hosts build reports, from the deliverable's catalogue entry.
function(_opfx_give_tail name)
  get_property(tail GLOBAL PROPERTY OPFX_CATALOGUE_${name}_TAIL_SECONDS)
  if("${tail}" STREQUAL "")
    set(tail 0)
  endif()
  target_compile_definitions(${name} PRIVATE OPFX_TAIL_SECONDS=${tail})
endfunction()
