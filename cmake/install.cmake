# Installed plug-ins go where Linux hosts look for them. Every destination lies
# below the install prefix, so `cmake --install build --prefix P` and DESTDIR
# decide at install time where files land:
#   user install (the default): the prefix defaults to the home folder, plug-ins
#     to <prefix>/.vst, the command-line host to <prefix>/.local/bin, its manual page
#     and bash completion below <prefix>/.local/share, the LV2 bundles to <prefix>/.lv2;
#   system install (-DOPFX_SYSTEM_INSTALL=ON): <prefix>/lib/vst, <prefix>/bin, <prefix>/share,
#     <prefix>/lib/lv2.
option(OPFX_SYSTEM_INSTALL "Install plug-ins to <prefix>/lib/vst instead of ~/.vst" OFF)
if(OPFX_SYSTEM_INSTALL)
  set(OPFX_VST_DESTINATION lib/vst)
  set(OPFX_LV2_DESTINATION lib/lv2)
  set(OPFX_TOOL_DESTINATION bin)
  set(OPFX_SHARE_DESTINATION share)
else()
  # CMake's own default prefix means none was chosen; a build folder configured before user
  # installs followed the prefix still holds it in its cache.
  if((CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT OR CMAKE_INSTALL_PREFIX STREQUAL "/usr/local") AND DEFINED ENV{HOME})
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}" CACHE PATH "Install prefix: the home folder for a user install" FORCE)
  endif()
  set(OPFX_VST_DESTINATION .vst)
  set(OPFX_LV2_DESTINATION .lv2)
  set(OPFX_TOOL_DESTINATION .local/bin)
  set(OPFX_SHARE_DESTINATION .local/share)
endif()
get_property(opfx_plugins GLOBAL PROPERTY OPFX_PLUGINS)
if(opfx_plugins)
  install(TARGETS ${opfx_plugins} LIBRARY DESTINATION ${OPFX_VST_DESTINATION})
endif()
get_property(opfx_lv2_plugins GLOBAL PROPERTY OPFX_LV2_PLUGINS)
foreach(plugin ${opfx_lv2_plugins})
  set(bundle ${OPFX_LV2_DIR}/${plugin}.lv2)
  install(TARGETS ${plugin}_lv2 LIBRARY DESTINATION ${OPFX_LV2_DESTINATION}/${plugin}.lv2)
  install(FILES ${bundle}/manifest.ttl ${bundle}/${plugin}.ttl ${bundle}/presets.ttl
          DESTINATION ${OPFX_LV2_DESTINATION}/${plugin}.lv2)
endforeach()
if(TARGET opfx)
  install(TARGETS opfx RUNTIME DESTINATION ${OPFX_TOOL_DESTINATION})
  install(FILES ${CMAKE_BINARY_DIR}/manual/opfx.1 DESTINATION ${OPFX_SHARE_DESTINATION}/man/man1)
  install(FILES ${CMAKE_BINARY_DIR}/manual/opfx.bash DESTINATION ${OPFX_SHARE_DESTINATION}/bash-completion/completions
          RENAME opfx)
endif()
