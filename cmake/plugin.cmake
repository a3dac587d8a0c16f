# opfx_add_plugin(<deliverable> SOURCES <files...> [LIBS <targets...>])
#
# Builds <deliverable>.so into the shared plug-in folder. The library exports the
# host entry `main` and nothing else; everything of ours is hidden and bound locally,
# so several of our plug-ins can live in one host process side by side.
function(opfx_add_plugin name)
  cmake_parse_arguments(PLUGIN "TEST_ONLY" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${PLUGIN_SOURCES} ${PROJECT_SOURCE_DIR}/framework/entry.cpp)
  if(OPFX_ANNOUNCE_REPLACING)
    target_compile_definitions(${name} PRIVATE OPFX_ANNOUNCE_REPLACING)
  endif()
  target_link_libraries(${name} PRIVATE opfx_framework ${PLUGIN_LIBS} opfx_options)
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
