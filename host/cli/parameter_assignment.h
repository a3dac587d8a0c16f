// --param NAME=VALUE and --param INDEX=VALUE: which parameter, and the
// normalised value for it. Names match the plug-in's own with surrounding
// blanks ignored, inner runs of blanks as one, and case ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/plugin.h"

namespace opfx {

struct ParameterSetting {
    std::int32_t index;
    float value;
};

// Throws a usage error for an unknown name or index, or a value that is not a
// number from 0 to 1.
ParameterSetting resolveParameter(host::Plugin& plugin, const std::string& assignment);

std::vector<ParameterSetting> resolveParameters(host::Plugin& plugin, const std::vector<std::string>& assignments);

}  // namespace opfx
