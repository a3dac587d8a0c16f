// How a render's audio feeds a plug-in's inputs. Every input of every instance
// takes a feed: one channel of the input or of the side-chain file, the mean of
// several such channels, or silence.
//
// The routing a host chooses by itself: inputs beyond the plug-in's outputs are
// side-chains (a 3-in, 2-out compressor has one), the others main inputs. The
// input feeds the main inputs channel for channel when the counts agree; a
// plug-in with one main input and one output gets an instance of its own for
// every channel, as hosts do; one with a single main input and more outputs
// takes the first channel, or with mixing the mean of all of them; a mono input
// feeds every main input; an input with fewer channels than the plug-in has
// main inputs feeds the first ones, and the rest get silence. More channels than
// a plug-in's several main inputs cannot be fed. Side-chains get the side-chain
// file's channels in order (a mono one feeds all of them; one per instance when
// it has a channel for each), else silence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/audio_buffers.h"

namespace opfx {

// One channel of a source: the input, or the side-chain file. Channels count from 0.
struct ChannelTap {
    bool sidechain = false;
    int channel = 0;
    bool operator==(const ChannelTap&) const = default;
};

// What one plug-in input gets: the mean of its taps, silence for none.
using InputFeed = std::vector<ChannelTap>;

class ChannelMap {
public:
    // The routing a host chooses; sidechainChannels is 0 without a side-chain
    // file. Throws a processing error for a layout that cannot be fed.
    ChannelMap(int inputChannels, std::int32_t pluginInputs, std::int32_t pluginOutputs, bool mixToMono,
               int sidechainChannels = 0);

    // A routing given input by input: `feeds` holds one feed per input of each
    // instance, so its size is a multiple of the plug-in's inputs.
    ChannelMap(int inputChannels, int sidechainChannels, std::int32_t pluginInputs, std::vector<InputFeed> feeds);

    // How many instances of the plug-in run side by side, each on its own inputs.
    int instances() const { return static_cast<int>(feeds.size()) / pluginInputs; }
    // The inputs of all instances together.
    std::int32_t totalInputs() const { return static_cast<std::int32_t>(feeds.size()); }
    int sidechainChannels() const { return sideChannels; }

    // Spreads `count` interleaved frames of the input and of the side-chain
    // onto the inputs of all instances; a null input is silence.
    void feed(const float* input, const float* sidechain, std::int32_t count, host::AudioBuffers& inputs) const;

    // One line on channels dropped, mixed or left silent; empty when none are.
    const std::string& notice() const { return noticeText; }

private:
    std::string explicitNotice() const;

    int inputChannels;
    int sideChannels;
    std::int32_t pluginInputs;
    std::vector<InputFeed> feeds;  // instance by instance, input by input
    std::string noticeText;
};

}  // namespace opfx
