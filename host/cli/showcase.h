// The setting the demo plays and plots one of our plug-ins with besides its
// factory setting: the showcase its catalogue entry gives, on the default
// program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/cli/parameter_assignment.h"
#include "host/lib/plugin.h"

namespace opfx {

// Nothing for a plug-in that is not ours (by file name and unique ID); no
// settings where the factory setting shows the effect already. Throws when
// the entry names a parameter the plug-in lacks.
std::optional<std::vector<ParameterSetting>> showcaseOf(host::Plugin& plugin);

// The showcase's settings; none for a plug-in that is not ours.
std::vector<ParameterSetting> showcaseSettings(host::Plugin& plugin);

// "Mid#1=1000.00 Hz, Mid#2=-9.00 dB": each setting as --param takes it, with
// the display it gives once all are set; the plug-in keeps them.
std::string settingsText(host::Plugin& plugin, const std::vector<ParameterSetting>& settings);

}  // namespace opfx
