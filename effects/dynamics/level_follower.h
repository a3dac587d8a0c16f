// The detector and gain loop of the noise gate and the peak limiter. The envelope
// follows the mean rectified level of both channels, with the attack coefficient
// while this sample's level is above the threshold and the release coefficient
// otherwise (the coefficient follows the level, not the envelope's direction). Each
// sample then passes with the output gain alone, or, where the effect's gain rule says
// so, with the power of the gain law of the base the rule names, worked off after the
// stretch (deferred_gains.h). State: the envelope, which clear() zeroes and which a
// block that leaves it non-finite or below zero clears after the block.
#pragma once

#include <algorithm>
#include <cstdint>

#include "effects/dynamics/deferred_gains.h"
#include "effects/dynamics/dynamics_laws.h"
#include "effects/dynamics/dynamics_settings.h"

namespace dynamics {

class LevelFollower {
public:
    // rule(envelope, base) answers whether the sample takes the power of the gain law,
    // and if so sets its base.
    template <typename Output, typename GainRule>
    void run(const Settings& settings, float** inputs, float** outputs, std::int32_t sampleFrames, GainRule rule) {
        const float* left = inputs[0];
        const float* right = inputs[1];
        float* outLeft = outputs[0];
        float* outRight = outputs[1];
        const double thresholdLevel = settings.threshold;
        const double gainOut = settings.masterGain;
        const SmoothingStep attack(settings.attackCoeff);
        const SmoothingStep release(settings.releaseCoeff);
        float env = envelope;
        DeferredGains powered(settings.gainPower);
        for (std::int32_t start = 0; start < sampleFrames; start += DeferredGains::kStretch) {
            const std::int32_t end = std::min(start + DeferredGains::kStretch, sampleFrames);
            for (std::int32_t i = start; i < end; ++i) {
                const float l = left[i];
                const float r = right[i];
                const double level = stereoLevel(l, r);
                env = level > thresholdLevel ? attack(env, level) : release(env, level);
                double base = 0.0;
                if (rule(env, base)) {
                    powered.note(i, base);
                } else {
                    // A gain of 1.0.
                    Output::store(outLeft[i], static_cast<float>(gainOut * l));
                    Output::store(outRight[i], static_cast<float>(gainOut * r));
                }
            }
            powered.workOff([&](std::int32_t i, float gain) {
                const float l = left[i];
                const float r = right[i];
                Output::store(outLeft[i], static_cast<float>(gainOut * l * gain));
                Output::store(outRight[i], static_cast<float>(gainOut * r * gain));
            });
        }
        envelope = holdsLevel(env) ? env : 0.0f;
    }

    void clear() { envelope = 0.0f; }

private:
    float envelope = 0.0f;
};

}  // namespace dynamics
