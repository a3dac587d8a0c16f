/*
 * Turns a track's channel count and a plug-in's input and output counts into a table of which
 * channel feeds which input and which output pin feeds which track output, and prints the input
 * half of that table as text for messages.
 */
#include "tests/realhost/ardour_wiring.h"

#include <stdexcept>

namespace realhost {

Wiring ardourWiring(std::int32_t trackChannels, std::int32_t numInputs, std::int32_t numOutputs) {
    if (trackChannels < 1 || numInputs < 1 || numOutputs < 1) {
        throw std::runtime_error("no wiring without channels on both sides");
    }
    Wiring wiring;
    // Each instance gets its own one-entry source list and one output pin: a stereo track gives
    // sources {0} and {1}, and pins {0, 0} and {1, 0}.
    if (numInputs == 1 && numOutputs == 1 && trackChannels > 1) {
        wiring.instances = trackChannels;
        for (std::int32_t c = 0; c < trackChannels; ++c) {
            wiring.inputSource.push_back({c});
            wiring.trackOutputs.push_back({static_cast<int>(c), 0});
        }
        return wiring;
    }
    if (trackChannels > 1 && numInputs > trackChannels) {
        throw std::runtime_error("a " + std::to_string(numInputs) + "-input plug-in on a " +
                                 std::to_string(trackChannels) + "-channel track is not modelled");
    }
    std::vector<std::int32_t> sources;
    // A mono track repeats channel 0. Otherwise input and channel numbers are equal, and the check
    // above keeps them below trackChannels. One input and two outputs on a stereo track gives {0},
    // leaving channel 1 unused.
    for (std::int32_t input = 0; input < numInputs; ++input) sources.push_back(trackChannels == 1 ? 0 : input);
    wiring.inputSource.push_back(sources);
    for (std::int32_t output = 0; output < numOutputs; ++output) wiring.trackOutputs.push_back({0, output});
    return wiring;
}

std::string describe(const Wiring& wiring) {
    std::string text = std::to_string(wiring.instances) + (wiring.instances == 1 ? " instance," : " instances,");
    for (int instance = 0; instance < wiring.instances; ++instance) {
        const auto& sources = wiring.inputSource[static_cast<std::size_t>(instance)];
        for (std::size_t input = 0; input < sources.size(); ++input) {
            text += " " + std::to_string(instance) + ":in" + std::to_string(input) + "<-ch" + std::to_string(sources[input]);
        }
    }
    return text;
}

}  // namespace realhost
