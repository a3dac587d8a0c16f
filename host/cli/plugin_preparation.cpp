/*
 * Checks a requested program number and puts a loaded plug-in into a processing state. Both
 * routines that switch the plug-in on set rate and block size before resume. preparePlugin leaves
 * it switched on for its caller, while latencyAfterFirstBlock suspends it again.
 */
#include "host/cli/plugin_preparation.h"

#include <filesystem>
#include <string>

#include "host/cli/command_error.h"

namespace opfx {

void checkProgram(const host::Plugin& plugin, std::optional<std::int32_t> program) {
    // No request passes. With 8 programs, 7 passes and 8 is refused as "programs 0 to 7".
    if (!program || (*program >= 0 && *program < plugin.numPrograms())) return;
    const std::string filename = std::filesystem::path(plugin.path()).filename().string();
    if (plugin.numPrograms() < 1) throw usageError("--program: " + filename + " has no programs");
    throw usageError("--program " + std::to_string(*program) + ": " + filename + " has programs 0 to " +
                     std::to_string(plugin.numPrograms() - 1));
}

std::int32_t latencyAfterFirstBlock(host::Plugin& plugin) {
    constexpr std::int32_t kFrames = 512;
    const AEffect& record = *plugin.record();
    const bool replacing = plugin.announcesReplacing() && record.processReplacing;
    // Without a usable process call no block can be run, so the delay is read as it stands.
    if (!replacing && !record.process) return plugin.latency();
    plugin.setSampleRate(44100.0f);
    plugin.setBlockSize(kFrames);
    plugin.resume();
    host::AudioBuffers inputs(plugin.numInputs(), kFrames);
    host::AudioBuffers outputs(plugin.numOutputs(), kFrames);
    plugin.run(replacing ? host::ProcessCall::replacing : host::ProcessCall::accumulating, inputs.pointers(),
               outputs.pointers(), kFrames);
    plugin.suspend();
    return plugin.latency();
}

void preparePlugin(host::Plugin& plugin, int sampleRate, std::int32_t blockFrames, std::optional<std::int32_t> program,
                   const std::vector<ParameterSetting>& parameters) {
    // Checked first, so a bad number throws before the plug-in's state is touched.
    checkProgram(plugin, program);
    plugin.setSampleRate(static_cast<float>(sampleRate));
    plugin.setBlockSize(blockFrames);
    if (program) plugin.setProgram(*program);
    // Set after the program, since selecting a program brings in its own values.
    for (const auto& [index, value] : parameters) plugin.setParameter(index, value);
    plugin.resume();
}

}  // namespace opfx
