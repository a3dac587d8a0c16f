// Small reference models of the parts a chorus voice is built from, written from their
// formulas, for comparing whole output blocks of the chorus plug-ins. Settings are
// computed the way the plug-ins store them: in double, rounded to float where a 32-bit
// value is kept.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/audio_buffers.h"
#include "host/lib/plugin.h"

namespace chorus_reference {

inline constexpr double kPi = 3.14159265359;

// The laws, v → setting.
inline float delayTimeMs(float v, double fullScaleMs) { return static_cast<float>(fullScaleMs * v * v); }
inline float rateHz(float v) { return static_cast<float>(10.0 * v * v); }
inline float cutoffHz(float v) { return static_cast<float>(500.0 + 9500.0 * v * v); }
inline float loCutHz(float v) { return static_cast<float>(2000.0 * v); }
inline float feedbackGain(float v) { return static_cast<float>(2.0 * v - 1.0); }
inline float gain(float v) { return static_cast<float>(2.0 * v); }
inline int preDelayMs(float v) { return static_cast<int>(500.0 * v * v * v); }
inline int atLeastOne(int n) { return n < 1 ? 1 : n; }
// fs × ms × 0.001, truncated, at least one sample.
inline int samplesOf(float fs, double ms) { return atLeastOne(static_cast<int>(static_cast<double>(fs) * ms * 0.001)); }

// y = b·y + a·x with a = 1 − exp(−2π f / fs); a state below 1e-8 becomes 0; off above 9999 Hz.
struct OnePole {
    OnePole(float hz, float fs)
        : bypassed(hz > 9999.0f),
          a(static_cast<float>(1.0 - std::exp(-2.0 * kPi * hz / static_cast<double>(fs)))),
          b(static_cast<float>(1.0 - static_cast<double>(a))) {}
    float operator()(float x) {
        if (bypassed) return x;
        y = static_cast<float>(static_cast<double>(b) * y + static_cast<double>(a) * x);
        if (std::fabs(y) < 1e-8) y = 0.0f;
        return y;
    }
    bool bypassed;
    float a, b, y = 0.0f;
};

// Second-order Butterworth section; the high-pass is off below 60 Hz, the low-pass above 9999 Hz.
struct Butterworth {
    static Butterworth lowPass(float hz, float fs) {
        const auto c = static_cast<float>(1.0 / std::tan(kPi * hz / static_cast<double>(fs)));
        return Butterworth(hz > 9999.0f, c, 1.0);
    }
    static Butterworth highPass(float hz, float fs) {
        const auto c = static_cast<float>(std::tan(kPi * hz / static_cast<double>(fs)));
        return Butterworth(hz < 60.0f, c, -1.0);
    }
    float operator()(float x) {
        if (bypassed) return x;
        const auto out = static_cast<float>(static_cast<double>(a0) * x + static_cast<double>(a1) * x1 +
                                            static_cast<double>(a2) * x2 - static_cast<double>(b1) * y1 -
                                            static_cast<double>(b2) * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = out;
        return out;
    }
    bool bypassed;
    float a0, a1, a2, b1, b2;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

private:
    Butterworth(bool off, float c, double sign) : bypassed(off) {
        const double cc = static_cast<double>(c) * c;
        a0 = static_cast<float>(1.0 / (1.0 + std::sqrt(2.0) * c + cc));
        a1 = static_cast<float>(sign * 2.0 * a0);
        a2 = a0;
        b1 = static_cast<float>(sign * 2.0 * a0 * (1.0 - cc));
        b2 = static_cast<float>(a0 * (1.0 - std::sqrt(2.0) * c + cc));
    }
};

// A whole-sample delay: the input of n calls earlier, silence before the first input.
struct Delay {
    explicit Delay(int n) : samples(n) {}
    float operator()(float x) {
        history.push_back(x);
        const auto k = static_cast<long>(history.size()) - 1 - samples;
        return k >= 0 ? history[static_cast<std::size_t>(k)] : 0.0f;
    }
    int samples;
    std::vector<float> history;
};

// A fractionally delayed line that moves only when a value is stored: the output mixes
// the values stored floor(d) and floor(d) + 1 stores ago by the fraction of d.
struct SweptLine {
    float operator()(float x, float d) {
        stored.push_back(x);
        const double whole = std::floor(d);
        const double f = d - whole;
        const long newest = static_cast<long>(stored.size()) - 1;
        return static_cast<float>((1.0 - f) * at(newest - static_cast<long>(whole)) +
                                  f * at(newest - static_cast<long>(whole) - 1));
    }
    double at(long k) const { return k >= 0 ? stored[static_cast<std::size_t>(k)] : 0.0; }
    std::vector<float> stored;
};

// The triangle sweep: 0 at the start, +1 a quarter cycle in, 0, −1, linear between.
struct TriangleLfo {
    static constexpr double kLength = 32768.0;
    TriangleLfo(float hz, float fs, float phaseDegrees = 0.0f)
        : step(static_cast<double>(hz) * static_cast<double>(static_cast<float>(1.0 / fs)) * kLength),
          phaseOffset(static_cast<float>(static_cast<double>(phaseDegrees) * kLength / 360.0)) {}
    static double entry(double i) {
        const double u = std::fmod(4.0 * std::fmod(i, kLength) / kLength + 1.0, 4.0);
        return u < 2.0 ? u - 1.0 : 3.0 - u;
    }
    float valueAt(double p) const {
        const double i = std::floor(p);
        const double f = p - i;
        return static_cast<float>((1.0 - f) * entry(i) + f * entry(i + 1.0));
    }
    float shifted() const { return valueAt(position + phaseOffset); }
    float tick() {
        const float v = valueAt(position);
        position += step;
        return v;
    }
    double step;
    float phaseOffset;
    double position = 0.0;
};

inline bool nearSilence(float x) { return std::fabs(x) <= 1e-8f; }

// Every sample of every channel within tolerance; reports the first that is not.
inline void expectBlocksNear(const host::AudioBuffers& actual, const host::AudioBuffers& expected, double tolerance,
                             const std::string& what) {
    ASSERT_EQ(actual.channels(), expected.channels()) << what;
    ASSERT_EQ(actual.frames(), expected.frames()) << what;
    for (int c = 0; c < actual.channels(); ++c)
        for (int i = 0; i < actual.frames(); ++i)
            if (!(std::fabs(actual.at(c, i) - expected.at(c, i)) <= tolerance)) {
                ADD_FAILURE() << what << ": channel " << c << " frame " << i << " is " << actual.at(c, i)
                              << ", expected " << expected.at(c, i);
                return;
            }
}

// Renders input through an opened instance with the accumulating call into cleared outputs.
inline host::AudioBuffers renderThrough(host::Plugin& plugin, const host::AudioBuffers& input, int block = 512) {
    host::AudioBuffers output(plugin.numOutputs(), input.frames());
    plugin.runBlocks(host::ProcessCall::accumulating, input, output, block);
    return output;
}

// What a host sees of one parameter.
struct ParameterTexts {
    std::int32_t index;
    const char* name;
    const char* label;
    const char* display;
};

inline void expectParameterTexts(host::Plugin& plugin, const std::vector<ParameterTexts>& rows) {
    ASSERT_EQ(static_cast<std::size_t>(plugin.numParams()), rows.size());
    for (const auto& row : rows) {
        EXPECT_EQ(plugin.parameterName(row.index), row.name) << "name of " << row.index;
        EXPECT_EQ(plugin.parameterLabel(row.index), row.label) << "label of " << row.index;
        EXPECT_EQ(plugin.parameterDisplay(row.index), row.display) << "display of " << row.index;
    }
    EXPECT_EQ(plugin.textOverruns(), 0);
}

// A control value and the text it displays.
struct DisplayCase {
    std::int32_t index;
    float value;
    const char* display;
};

inline void expectDisplays(host::Plugin& plugin, const std::vector<DisplayCase>& cases) {
    for (const auto& c : cases) {
        plugin.setParameter(c.index, c.value);
        EXPECT_EQ(plugin.parameterDisplay(c.index), c.display) << "parameter " << c.index << " at " << c.value;
    }
    EXPECT_EQ(plugin.textOverruns(), 0);
}

}  // namespace chorus_reference
