/*
 * Reads parameters in index order, so a value's position in the list is its parameter index.
 */
#include "host/cli/plugin_preset.h"

namespace opfx {

PresetProgram currentProgram(host::Plugin& plugin, const std::string& name) {
    PresetProgram program{name, {}};
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) program.values.push_back(plugin.parameter(i));
    return program;
}

Preset currentPreset(host::Plugin& plugin, const std::string& name) {
    // The leading false marks a single program, not a bank.
    return {false, plugin.uniqueId(), plugin.record()->version, {currentProgram(plugin, name)}};
}

}  // namespace opfx
