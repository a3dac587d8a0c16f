// The setting the demo plays and plots a plug-in with: the showcase its
// catalogue entry gives, on the default program.
#pragma once

#include <vector>

#include "host/cli/parameter_assignment.h"
#include "host/lib/plugin.h"

namespace opfx {

// Nothing beyond the default program for a plug-in that is not ours (by file
// name and unique ID). Throws when the entry names a parameter the plug-in lacks.
std::vector<ParameterSetting> showcaseSettings(host::Plugin& plugin);

}  // namespace opfx
