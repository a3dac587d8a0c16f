#include "tests/golden/golden_signal.h"

#include <cmath>

namespace golden {

namespace {

// Marsaglia's 64-bit xorshift: the same sequence wherever it runs.
class Xorshift {
public:
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }

    // Uniform in [−1, 1) on a grid of 2^-23, so exact in a float.
    float uniform() {
        const auto grid = static_cast<std::int32_t>(next() >> 40) - (1 << 23);
        return static_cast<float>(grid) * 0x1p-23f;
    }

    // A near-silent sample: random sign, an octave of 1e-9 · 2^k picked at random
    // and a uniform mantissa within it, so the magnitudes spread evenly on a log
    // scale across the silence threshold.
    float nearSilence() {
        const std::uint64_t bits = next();
        const auto mantissa = static_cast<float>(bits & 0x7FFFFF) * 0x1p-23f;  // exact
        const int octave = static_cast<int>((bits >> 23) % kNearSilenceOctaves);
        const float magnitude = kNearSilenceFloor * std::ldexp(1.0f + mantissa, octave);
        return (bits >> 63) != 0 ? -magnitude : magnitude;
    }

private:
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
};

float sampleOf(Stretch kind, Xorshift& generator) {
    switch (kind) {
        case Stretch::loud: return kLoudAmplitude * generator.uniform();
        case Stretch::low: return kLowAmplitude * generator.uniform();
        case Stretch::nearSilence: return generator.nearSilence();
        case Stretch::zeros: break;
    }
    return 0.0f;
}

}  // namespace

std::int32_t frameAt(int sampleRate, int ms) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(sampleRate) * ms / 1000);
}

host::AudioBuffers goldenInput(int sampleRate) {
    host::AudioBuffers input(kInputChannels, frameAt(sampleRate, kLengthMs));
    Xorshift generator;
    for (const StretchSpan& stretch : kStretches)
        for (std::int32_t i = frameAt(sampleRate, stretch.beginMs); i < frameAt(sampleRate, stretch.endMs); ++i)
            for (std::int32_t c = 0; c < kInputChannels; ++c) input.at(c, i) = sampleOf(stretch.kind, generator);
    return input;
}

}  // namespace golden
