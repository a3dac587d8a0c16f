// Helpers for the dynamics tests: signals, block comparison, and the laws the
// three effects share, written out here as the reference the built plug-ins are
// held against (constants single precision, arithmetic in double, rounded to
// float where the effect stores a value).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/lib/plugin.h"

namespace dynamics_test {

// Both channels held at constant levels.
inline host::AudioBuffers steady(float left, float right, int frames) {
    host::AudioBuffers buffers(2, frames);
    buffers.channel(0).assign(static_cast<std::size_t>(frames), left);
    buffers.channel(1).assign(static_cast<std::size_t>(frames), right);
    return buffers;
}

// Runs input through the instance as one replacing call.
inline host::AudioBuffers processed(host::Plugin& plugin, const host::AudioBuffers& input) {
    host::AudioBuffers output(2, input.frames());
    plugin.runBlocks(host::ProcessCall::replacing, input, output, input.frames() > 0 ? input.frames() : 1);
    return output;
}

// Joins blocks end to end.
inline host::AudioBuffers joined(std::initializer_list<host::AudioBuffers> parts) {
    int frames = 0;
    for (const auto& part : parts) frames += part.frames();
    host::AudioBuffers whole(2, frames);
    int offset = 0;
    for (const auto& part : parts) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < part.frames(); ++i) whole.at(c, offset + i) = part.at(c, i);
        offset += part.frames();
    }
    return whole;
}

// Every sample within tolerance × (1 + |expected|); reports the first that is not.
inline void expectBlocksNear(const host::AudioBuffers& actual, const host::AudioBuffers& expected, double tolerance,
                             const std::string& what = "") {
    ASSERT_EQ(actual.channels(), expected.channels());
    ASSERT_EQ(actual.frames(), expected.frames());
    for (int c = 0; c < expected.channels(); ++c)
        for (int i = 0; i < expected.frames(); ++i) {
            const double want = expected.at(c, i);
            if (std::fabs(actual.at(c, i) - want) > tolerance * (1.0 + std::fabs(want))) {
                ADD_FAILURE() << what << " channel " << c << " sample " << i << ": " << actual.at(c, i)
                              << ", expected " << want;
                return;
            }
        }
}

namespace law {

inline float smoothingCoefficient(float v) {
    if (v == 0.0f) return 0.0f;
    if (static_cast<double>(v) < 0.3) return static_cast<float>(0.7f + 0.87000006f * static_cast<double>(v));
    return static_cast<float>(0.97f + 0.029899955f * static_cast<double>(v));
}

inline float masterGain(float v) { return static_cast<float>(15.0f * static_cast<double>(v) + 1.0f); }

inline double stereoLevel(float l, float r) { return (std::fabs(double{l}) + std::fabs(double{r})) * 0.5; }

inline float smoothed(float envelope, double input, float c) {
    return static_cast<float>((1.0 - c) * input + double{c} * envelope);
}

inline double decibels(double gain) { return 20.0 * std::log10(gain); }

}  // namespace law
}  // namespace dynamics_test
