// How Ardour 7 connects a track's channels to a plug-in when the track's
// strict I/O is off, as observed in its exports:
// - as many channels as the plug-in has inputs: channel for channel;
// - a mono track feeds its one channel to every input;
// - a 1-input plug-in on a wider track takes only the first (left) channel,
//   unless it also has one output: then Ardour runs one instance per channel;
// - the track's outputs are the plug-in's outputs (one per instance when it
//   runs several instances).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace realhost {

struct Pin {
    int instance;
    std::int32_t channel;  // track channel for an input pin, plug-in channel for an output
};

struct Wiring {
    int instances = 1;
    std::vector<std::vector<std::int32_t>> inputSource;  // [instance][plug-in input] → track channel
    std::vector<Pin> trackOutputs;                       // [track output] → instance and plug-in output
};

// Throws std::runtime_error for a layout Ardour does not give or that is not modelled here.
Wiring ardourWiring(std::int32_t trackChannels, std::int32_t numInputs, std::int32_t numOutputs);

std::string describe(const Wiring& wiring);

}  // namespace realhost
