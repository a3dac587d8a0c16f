# LV2 builds of the plug-ins: beside each <deliverable>.so the bundle
# ${OPFX_LV2_DIR}/<deliverable>.lv2/ holds the same effect as an LV2 library
# (exporting lv2_descriptor alone) with manifest.ttl, <deliverable>.ttl and
# presets.ttl, written at build time from the effect's declarations by a small
# tool linked with the effect (framework/lv2/describe_main.cpp).
#
# The plug-in URI is urn:opfx:<deliverable>; its class is given below by
# deliverable, lv2:Plugin for any other.
include(CheckIncludeFileCXX)
check_include_file_cxx(lv2/core/lv2.h OPFX_HAVE_LV2_HEADERS)
option(OPFX_BUILD_LV2 "Build the LV2 bundles beside the plug-ins (needs LV2's headers)" ON)
set(OPFX_LV2_DIR ${CMAKE_BINARY_DIR}/lv2)
if(OPFX_BUILD_LV2 AND NOT OPFX_HAVE_LV2_HEADERS)
  message(STATUS "LV2 headers not found (Debian: lv2-dev): no LV2 bundles are built")
endif()
# The descriptions are written by a tool of the target's own, run during the build.
if(OPFX_BUILD_LV2 AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(STATUS "Cross-building without an emulator: no LV2 bundles are built")
  set(OPFX_HAVE_LV2_HEADERS OFF)
endif()

set(OPFX_LV2_CLASS_simplechorus lv2:ChorusPlugin)
set(OPFX_LV2_CLASS_widechorus lv2:ChorusPlugin)
set(OPFX_LV2_CLASS_splitchorus lv2:ChorusPlugin)
set(OPFX_LV2_CLASS_sweepflanger lv2:FlangerPlugin)
set(OPFX_LV2_CLASS_flutterecho lv2:DelayPlugin)
set(OPFX_LV2_CLASS_fxchain lv2:ModulatorPlugin)
set(OPFX_LV2_CLASS_ambience lv2:ReverbPlugin)
set(OPFX_LV2_CLASS_stagephaser lv2:PhaserPlugin)
set(OPFX_LV2_CLASS_paraeq lv2:ParaEQPlugin)
set(OPFX_LV2_CLASS_graphiceq lv2:MultiEQPlugin)
set(OPFX_LV2_CLASS_toneeq lv2:EQPlugin)
set(OPFX_LV2_CLASS_leveler lv2:CompressorPlugin)
set(OPFX_LV2_CLASS_noisegate lv2:GatePlugin)
set(OPFX_LV2_CLASS_peaklimiter lv2:LimiterPlugin)

# Shared by every deliverable: the port laws, and the writer of the descriptions.
set(lv2_dir ${PROJECT_SOURCE_DIR}/framework/lv2)
if(OPFX_BUILD_LV2 AND OPFX_HAVE_LV2_HEADERS)
  add_library(opfx_lv2_ports STATIC ${lv2_dir}/port_law.cpp)
  target_link_libraries(opfx_lv2_ports PUBLIC opfx_framework PRIVATE opfx_options)
  add_library(opfx_lv2_description STATIC ${lv2_dir}/description_writer.cpp ${lv2_dir}/port_units.cpp)
  target_link_libraries(opfx_lv2_description PUBLIC opfx_lv2_ports PRIVATE opfx_options)
endif()

# The LV2 library and its description tool of one deliverable, from the effect's
# object library <deliverable>_effect.
function(opfx_add_lv2 name)
  if(NOT OPFX_BUILD_LV2 OR NOT OPFX_HAVE_LV2_HEADERS)
    return()
  endif()
  set(bundle ${OPFX_LV2_DIR}/${name}.lv2)
  add_library(${name}_lv2 MODULE ${PROJECT_SOURCE_DIR}/framework/lv2/lv2_entry.cpp)
  target_compile_definitions(${name}_lv2 PRIVATE OPFX_LV2_URI="urn:opfx:${name}")
  target_link_libraries(${name}_lv2 PRIVATE ${name}_effect opfx_lv2_ports opfx_options)
  set_target_properties(${name}_lv2 PROPERTIES PREFIX "" OUTPUT_NAME ${name} LIBRARY_OUTPUT_DIRECTORY ${bundle})
  target_link_options(${name}_lv2 PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/framework/lv2/exports.map)
  set_property(TARGET ${name}_lv2 APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/framework/lv2/exports.map)
  if(NOT OPFX_SANITIZE)
    target_link_options(${name}_lv2 PRIVATE -Wl,--no-undefined)
  endif()

  add_executable(${name}_lv2_describe ${PROJECT_SOURCE_DIR}/framework/lv2/describe_main.cpp)
  target_link_libraries(${name}_lv2_describe PRIVATE ${name}_effect opfx_lv2_description opfx_options)
  set_target_properties(${name}_lv2_describe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lv2-tools)
  set_property(GLOBAL APPEND PROPERTY OPFX_LV2_PLUGINS ${name})
  # The description needs the catalogue entry, which is read after the effect's folder.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _opfx_describe_lv2 [[${name}]])")
endfunction()

function(_opfx_describe_lv2 name)
  set(bundle ${OPFX_LV2_DIR}/${name}.lv2)
  get_property(effect GLOBAL PROPERTY OPFX_CATALOGUE_${name}_EFFECT)
  get_property(demo GLOBAL PROPERTY OPFX_CATALOGUE_${name}_SHOWCASE)
  set(class ${OPFX_LV2_CLASS_${name}})
  if(NOT class)
    set(class lv2:Plugin)
  endif()
  add_custom_command(
    OUTPUT ${bundle}/manifest.ttl ${bundle}/${name}.ttl ${bundle}/presets.ttl
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}
    COMMAND ${name}_lv2_describe ${bundle} ${name} ${class} "${effect}" ${demo}
    DEPENDS ${name}_lv2_describe
    COMMENT "Describing the LV2 bundle of ${name}"
    VERBATIM)
  add_custom_target(${name}_lv2_bundle ALL DEPENDS ${bundle}/manifest.ttl ${name}_lv2)
endfunction()
