# Installed plug-ins go where Linux hosts look for them: ~/.vst for a user
# install (the default), <prefix>/lib/vst for a system install
# (cmake --install build --prefix /usr/local -DOPFX_SYSTEM_INSTALL=ON at configure time).
option(OPFX_SYSTEM_INSTALL "Install plug-ins to <prefix>/lib/vst instead of ~/.vst" OFF)
if(OPFX_SYSTEM_INSTALL)
  set(OPFX_VST_DESTINATION lib/vst)
else()
  set(OPFX_VST_DESTINATION "$ENV{HOME}/.vst")
endif()
get_property(opfx_plugins GLOBAL PROPERTY OPFX_PLUGINS)
if(opfx_plugins)
  install(TARGETS ${opfx_plugins} LIBRARY DESTINATION ${OPFX_VST_DESTINATION})
endif()
