# Installed plug-ins go where Linux hosts look for them: ~/.vst for a user
# install (the default), <prefix>/lib/vst for a system install
# (configure with -DOPFX_SYSTEM_INSTALL=ON, then cmake --install build --prefix /usr/local).
# The command-line host goes to ~/.local/bin or <prefix>/bin alike.
option(OPFX_SYSTEM_INSTALL "Install plug-ins to <prefix>/lib/vst instead of ~/.vst" OFF)
if(OPFX_SYSTEM_INSTALL)
  set(OPFX_VST_DESTINATION lib/vst)
  set(OPFX_TOOL_DESTINATION bin)
else()
  set(OPFX_VST_DESTINATION "$ENV{HOME}/.vst")
  set(OPFX_TOOL_DESTINATION "$ENV{HOME}/.local/bin")
endif()
get_property(opfx_plugins GLOBAL PROPERTY OPFX_PLUGINS)
if(opfx_plugins)
  install(TARGETS ${opfx_plugins} LIBRARY DESTINATION ${OPFX_VST_DESTINATION})
endif()
if(TARGET opfx)
  install(TARGETS opfx RUNTIME DESTINATION ${OPFX_TOOL_DESTINATION})
endif()
