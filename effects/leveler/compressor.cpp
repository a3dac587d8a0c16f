#include "effects/leveler/compressor.h"

#include <algorithm>
#include <cmath>

#include "effects/dynamics/deferred_gains.h"
#include "effects/dynamics/dynamics_laws.h"
#include "effects/dynamics/dynamics_parameters.h"

namespace {

// Detector and gain averages over seven samples: 0.1429 lies slightly above 1/7,
// 0.1428 slightly below, so a steady gain g comes out as 0.9996·g.
constexpr float kLevelWeight = 0.1429f;
constexpr float kGainWeight = 0.1428f;

// Attack: 0 (the envelope follows the RMS at once) at exactly zero, else 0.9 to 0.9999.
float attackCoeffOf(float v) {
    if (v == 0.0f) return 0.0f;
    constexpr float span = 0.9999f - 0.9f;  // 0.099900007
    return static_cast<float>(0.9f + span * static_cast<double>(v));
}

// Release: 0.999 to 0.9999; zero is not special.
float releaseCoeffOf(float v) {
    constexpr float span = 0.9999f - 0.999f;  // 0.00089997053
    return static_cast<float>(0.999f + span * static_cast<double>(v));
}

// 0.9999·v³ + 0.0001, linear amplitude 0.0001 to 1.0.
float thresholdOf(float v) { return dynamics::cubeLaw(v, 0.9999f, 0.0001f); }
// Output dB per input dB above the threshold: 0.95·(1 − v)³ + 0.05, 1.0 down to 0.05.
float ratioOf(float v) { return dynamics::fallingCubeLaw(v, 0.95f, 0.05f); }

struct CompressorLaws {
    static constexpr dynamics::Law attack = attackCoeffOf;
    static constexpr dynamics::Law release = releaseCoeffOf;
    static constexpr dynamics::Law threshold = thresholdOf;
    static constexpr dynamics::Law ratio = ratioOf;
};

using dynamics::Setting;

constexpr dynamics::EffectDeclaration kCompressor = dynamics::declare<CompressorLaws>(
    fourCharCode("Kq0i"),
    // By parameter index.
    {Setting::attack, Setting::release, Setting::threshold, Setting::ratio, Setting::master},
    // Factory values, the same for all 32 programs.
    // attack release threshold ratio master name
    {0.4f,   0.9f,   0.3f,     0.4f, 0.0f,  "Compressor/Limiter"});

}  // namespace

Compressor::Compressor(audioMasterCallback host) : OneLoopEffect(host, kCompressor) {}

// The level history survives a suspend, unless it is no longer finite: only the
// envelope, its flag and the gain average restart.
void Compressor::suspend() {
    envelope = 0.0f;
    aboveThreshold = true;
    gainHistory.clear();
    if (!levelHistory.holdsFiniteValues()) levelHistory.clear();
}

// An envelope that no longer holds a level (after NaN or infinite input, a level whose
// square overflows, or an attack far outside its range) is never above the threshold,
// so the compressor would stop acting: the detector then starts again from silence. The
// gain average forgets a non-finite gain within seven samples by itself.
void Compressor::clearLostState() {
    if (dynamics::holdsLevel(envelope)) return;
    levelHistory.clear();
    envelope = 0.0f;
    aboveThreshold = true;
}

template <typename Output>
void Compressor::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float* left = inputs[0];
    const float* right = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    const double exponent = settings.gainPower.exponent;
    // A ratio of 1.0 gives the exponent 0 and so a gain of 1.0: no power is taken.
    const bool unity = exponent == 0.0;
    const double gainOut = settings.masterGain;
    const float limit = settings.threshold;
    const double inverseLevel = settings.inverseThreshold;
    const dynamics::SmoothingStep attack(settings.attackCoeff);
    const dynamics::SmoothingStep release(settings.releaseCoeff);
    float env = envelope;
    bool above = aboveThreshold;
    dynamics::DeferredGains powered(settings.gainPower);
    float gains[dynamics::DeferredGains::kStretch];
    for (std::int32_t start = 0; start < sampleFrames; start += dynamics::DeferredGains::kStretch) {
        const std::int32_t frames = std::min(dynamics::DeferredGains::kStretch, sampleFrames - start);
        {
            SevenSampleHistory::Window levels(levelHistory);
            for (std::int32_t k = 0; k < frames; ++k) {
                const double m = dynamics::stereoLevel(left[start + k], right[start + k]);
                levels.push(static_cast<float>(m * m));
                const double rms = std::sqrt(kLevelWeight * levels.sum());
                // The coefficient is chosen by where the envelope stood after the previous sample.
                env = (above ? attack : release)(env, rms);
                above = env > limit;
                gains[k] = 1.0f;
                if (above && !unity) powered.note(k, double{env} * inverseLevel);
            }
        }
        powered.workOff([&](std::int32_t k, float gain) { gains[k] = gain; });
        SevenSampleHistory::Window weighted(gainHistory);
        for (std::int32_t k = 0; k < frames; ++k) {
            const std::int32_t i = start + k;
            const float l = left[i];
            const float r = right[i];
            weighted.push(static_cast<float>(gains[k] * static_cast<double>(kGainWeight)));
            const double outputGain = gainOut * weighted.sum();
            Output::store(outLeft[i], static_cast<float>(outputGain * l));
            Output::store(outRight[i], static_cast<float>(outputGain * r));
        }
    }
    envelope = env;
    aboveThreshold = above;
    clearLostState();
}
