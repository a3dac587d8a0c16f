// How a file's channels feed a plug-in's inputs: channel for channel when the
// counts agree; a plug-in with one input and one output gets an instance of its
// own for every channel, as hosts do; a plug-in with one input and more
// outputs takes the first channel, or with mixing the mean of all of them; a
// mono file feeds every input; a file with fewer channels than the plug-in
// has inputs feeds the first ones, and the rest (side-chains) get silence.
// More channels than a multi-input plug-in has inputs cannot be fed.
#pragma once

#include <cstdint>
#include <string>

#include "host/lib/audio_buffers.h"

namespace opfx {

class ChannelMap {
public:
    // Throws a processing error for a layout that cannot be fed.
    ChannelMap(int fileChannels, std::int32_t pluginInputs, std::int32_t pluginOutputs, bool mixToMono);

    // How many instances of the plug-in run side by side, each on its own inputs.
    int instances() const { return instanceCount; }
    // The inputs of all instances together.
    std::int32_t totalInputs() const { return instanceCount * pluginInputs; }

    // Spreads `count` interleaved frames onto the inputs of all instances.
    void feed(const float* interleaved, std::int32_t count, host::AudioBuffers& inputs) const;

    // One line on channels dropped, mixed or left silent; empty when none are.
    std::string notice() const;

private:
    int fileChannels;
    std::int32_t pluginInputs;
    bool mixing;
    int instanceCount;
};

}  // namespace opfx
