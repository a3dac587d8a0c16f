#include "host/cli/channel_map.h"

#include <string>

#include "host/cli/command_error.h"

namespace opfx {

ChannelMap::ChannelMap(int fileChannelsIn, std::int32_t pluginInputsIn, bool mixToMono)
    : fileChannels(fileChannelsIn),
      pluginInputs(pluginInputsIn),
      mixing(mixToMono && pluginInputsIn == 1 && fileChannelsIn > 1) {
    if (pluginInputs < 1) throw processingError("the plug-in has no inputs, so no file can feed it");
    const bool fits = fileChannels == pluginInputs || pluginInputs == 1 || fileChannels == 1;
    if (!fits) {
        throw processingError("the plug-in takes " + std::to_string(pluginInputs) + " input channels; a file with " +
                              std::to_string(fileChannels) + " cannot feed it (give it a mono file or one with " +
                              std::to_string(pluginInputs) + " channels)");
    }
}

void ChannelMap::feed(const float* interleaved, std::int32_t count, host::AudioBuffers& inputs) const {
    for (std::int32_t input = 0; input < pluginInputs; ++input) {
        float* channel = inputs.channel(input).data();
        const int source = fileChannels == pluginInputs ? input : 0;
        for (std::int32_t frame = 0; frame < count; ++frame) {
            const float* samples = interleaved + static_cast<std::ptrdiff_t>(frame) * fileChannels;
            if (mixing) {
                double sum = 0.0;
                for (int c = 0; c < fileChannels; ++c) sum += samples[c];
                channel[frame] = static_cast<float>(sum / fileChannels);
            } else {
                channel[frame] = samples[source];
            }
        }
    }
}

}  // namespace opfx
