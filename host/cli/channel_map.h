// How a file's channels feed a plug-in's inputs: channel for channel when the
// counts agree; a mono-input plug-in takes the first channel, or with mixing
// the mean of all of them; a mono file feeds every input. Other layouts cannot
// be fed.
#pragma once

#include <cstdint>

#include "host/lib/audio_buffers.h"

namespace opfx {

class ChannelMap {
public:
    // Throws a processing error for a layout that cannot be fed.
    ChannelMap(int fileChannels, std::int32_t pluginInputs, bool mixToMono);

    // Spreads `count` interleaved frames onto the plug-in's input buffers.
    void feed(const float* interleaved, std::int32_t count, host::AudioBuffers& inputs) const;

private:
    int fileChannels;
    std::int32_t pluginInputs;
    bool mixing;
};

}  // namespace opfx
