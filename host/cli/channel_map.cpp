#include "host/cli/channel_map.h"

#include "host/cli/command_error.h"

namespace opfx {

ChannelMap::ChannelMap(int fileChannelsIn, std::int32_t pluginInputsIn, std::int32_t pluginOutputs, bool mixToMono)
    : fileChannels(fileChannelsIn),
      pluginInputs(pluginInputsIn),
      mixing(mixToMono && pluginInputsIn == 1 && fileChannelsIn > 1),
      instanceCount(pluginInputsIn == 1 && pluginOutputs == 1 && fileChannelsIn > 1 && !mixToMono ? fileChannelsIn
                                                                                                   : 1) {
    if (pluginInputs < 1) throw processingError("the plug-in has no inputs, so no file can feed it");
    if (fileChannels > pluginInputs && pluginInputs > 1) {
        throw processingError("the plug-in takes " + std::to_string(pluginInputs) + " input channels; a file with " +
                              std::to_string(fileChannels) + " cannot feed it (give it a mono file or one with " +
                              std::to_string(pluginInputs) + " channels)");
    }
}

void ChannelMap::feed(const float* interleaved, std::int32_t count, host::AudioBuffers& inputs) const {
    for (std::int32_t input = 0; input < totalInputs(); ++input) {
        float* channel = inputs.channel(input).data();
        const int source = fileChannels == 1 ? 0 : input;
        for (std::int32_t frame = 0; frame < count; ++frame) {
            const float* samples = interleaved + static_cast<std::ptrdiff_t>(frame) * fileChannels;
            if (mixing) {
                double sum = 0.0;
                for (int c = 0; c < fileChannels; ++c) sum += samples[c];
                channel[frame] = static_cast<float>(sum / fileChannels);
            } else {
                channel[frame] = source < fileChannels ? samples[source] : 0.0f;
            }
        }
    }
}

std::string ChannelMap::notice() const {
    const std::string channels = std::to_string(fileChannels);
    if (mixing) return "the plug-in has one input: it gets the mix of the file's " + channels + " channels";
    if (pluginInputs == 1 && instanceCount == 1 && fileChannels > 1) {
        const std::string others = fileChannels == 2 ? "the second is" : "the other " + std::to_string(fileChannels - 1) + " are";
        return "the plug-in has one input: it gets the file's first channel, " + others +
               " dropped (--mix feeds it the mix)";
    }
    if (fileChannels > 1 && fileChannels < pluginInputs) {
        return "the plug-in has " + std::to_string(pluginInputs) + " inputs: the file's " + channels +
               " channels feed the first " + channels + ", the others get silence";
    }
    return {};
}

}  // namespace opfx
