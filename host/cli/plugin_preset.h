// A plug-in's current program as a preset: its unique ID and version, the
// program name and the value of every parameter, read through the record.
#pragma once

#include <string>

#include "host/cli/preset_file.h"
#include "host/lib/plugin.h"

namespace opfx {

PresetProgram currentProgram(host::Plugin& plugin, const std::string& name);

// A program file's contents.
Preset currentPreset(host::Plugin& plugin, const std::string& name);

}  // namespace opfx
