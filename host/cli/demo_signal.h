// The demo's built-in test signal, made in code: a few seconds of stereo with
// drum-like clicks (kick, snare, hi-hat), a sustained chord, two noise bursts
// panned apart and a faint hiss throughout, ending in near silence so that
// tails can be heard. The same samples every time.
#pragma once

#include <vector>

namespace opfx {

struct DemoSignal {
    static constexpr int kChannels = 2;
    static constexpr int kSampleRate = 44100;
    static constexpr double kSeconds = 4.0;
};

// Interleaved stereo samples, peaking at -3 dBFS.
std::vector<float> demoSignal();

}  // namespace opfx
