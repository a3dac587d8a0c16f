// The impulse response of a plug-in: a unit pulse into every input, then
// silence, for as long as the response goes on.
#pragma once

#include <cstdint>
#include <vector>

#include "host/lib/plugin.h"

namespace plot {

// How long to listen. The response ends once every output has stayed below
// kImpulseSilence for silentSeconds after at least minimumSeconds, and is cut
// at maximumSeconds. Equal minimum and maximum give a fixed length.
struct ImpulseLength {
    double minimumSeconds;
    double maximumSeconds;
    double silentSeconds;
};

// −120 dB below the pulse.
inline constexpr float kImpulseSilence = 1e-6f;

struct ImpulseResponse {
    double sampleRate = 0.0;
    std::vector<std::vector<float>> channels;  // one per output
    bool cut = false;                          // still sounding when the maximum length was reached

    std::size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
};

// From the instance's current state on; call `restart` first for a clean one.
ImpulseResponse measureImpulseResponse(host::Plugin& plugin, double sampleRate, const ImpulseLength& length,
                                       std::int32_t blockFrames);

}  // namespace plot
