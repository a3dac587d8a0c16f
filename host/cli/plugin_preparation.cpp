#include "host/cli/plugin_preparation.h"

#include <filesystem>
#include <string>

#include "host/cli/command_error.h"

namespace opfx {

void checkProgram(const host::Plugin& plugin, std::optional<std::int32_t> program) {
    if (!program || (*program >= 0 && *program < plugin.numPrograms())) return;
    const std::string filename = std::filesystem::path(plugin.path()).filename().string();
    if (plugin.numPrograms() < 1) throw usageError("--program: " + filename + " has no programs");
    throw usageError("--program " + std::to_string(*program) + ": " + filename + " has programs 0 to " +
                     std::to_string(plugin.numPrograms() - 1));
}

void preparePlugin(host::Plugin& plugin, int sampleRate, std::int32_t blockFrames, std::optional<std::int32_t> program,
                   const std::vector<ParameterSetting>& parameters) {
    checkProgram(plugin, program);
    plugin.setSampleRate(static_cast<float>(sampleRate));
    plugin.setBlockSize(blockFrames);
    if (program) plugin.setProgram(*program);
    for (const auto& [index, value] : parameters) plugin.setParameter(index, value);
    plugin.resume();
}

}  // namespace opfx
