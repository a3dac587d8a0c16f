#include "effects/peaklimiter/peak_limiter.h"

#include <algorithm>

#include "effects/dynamics/deferred_gains.h"
#include "effects/dynamics/dynamics_laws.h"
#include "framework/output_mode.h"

namespace {

// Parameter table: name, label, program field, display rule.
constexpr DynamicsParameter kParameters[] = {
    {" Attack ", "   mSec ", &LimiterProgram::attack, DynamicsDisplay::settlingTime},
    {" Release ", "   mSec ", &LimiterProgram::release, DynamicsDisplay::settlingTime},
    {" Threshold ", "    dB ", &LimiterProgram::threshold, DynamicsDisplay::decibels},
    {" Ratio ", "     :1 ", &LimiterProgram::ratio, DynamicsDisplay::reciprocal},
    {" Master ", "    dB ", &LimiterProgram::master, DynamicsDisplay::decibels},
};

// setProgram applies the stored values in this order.
constexpr std::int32_t kPushOrder[] = {PeakLimiter::kAttack, PeakLimiter::kRelease, PeakLimiter::kRatio,
                                       PeakLimiter::kThreshold, PeakLimiter::kMaster};

// Factory values, the same for all 32 programs: an instantaneous 20:1 limiter at
// −0.02 dB with unity gain.
//                                    attack release threshold ratio master name
constexpr LimiterProgram kDefaults = {0.0f,  0.0f,   0.999f,   1.0f, 0.0f,  "Peak Stop Limiter"};

// Threshold: 0.9999·v² + 0.0001, linear amplitude 0.0001 to 1.0.
float thresholdOf(float v) {
    const double x = v;
    return static_cast<float>(0.9999f * (x * x) + 0.0001f);
}

// Ratio: 3.95·(1 − v)³ + 0.05, from 4.0 (expander) at v = 0 to 0.05 (20:1) at v = 1.
float ratioOf(float v) {
    const double x = 1.0 - v;
    return static_cast<float>(3.95f * (x * x * x) + 0.05f);
}

}  // namespace

PeakLimiter::PeakLimiter(audioMasterCallback host)
    : DynamicsEffect(host, FrameworkBuild::first, kParameters, kPushOrder, kDefaults) {
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueId(fourCharCode("Kq0m"));  // the noise gate's ID, deliberately shared
    setCanReplacing(true);
    setCanMono(true);
    setProgram(0);
}

void PeakLimiter::updateSetting(std::int32_t index, float v) {
    switch (index) {
        case kAttack: attackCoeff = dynamics::smoothingCoefficient(v); break;
        case kRelease: releaseCoeff = dynamics::smoothingCoefficient(v); break;
        case kThreshold:
            threshold = thresholdOf(v);
            inverseThreshold = static_cast<float>(1.0 / threshold);
            break;
        case kRatio:
            ratio = ratioOf(v);
            gainPower = dynamics::GainPower::ofRatio(ratio);
            break;
        case kMaster: masterGain = dynamics::masterGainOf(v); break;
        default: break;
    }
}

float PeakLimiter::settingOf(std::int32_t index, float v) const {
    switch (index) {
        case kAttack:
        case kRelease: return dynamics::smoothingCoefficient(v);
        case kThreshold: return thresholdOf(v);
        case kRatio: return ratioOf(v);
        default: return dynamics::masterGainOf(v);
    }
}

void PeakLimiter::suspend() { envelope = 0.0f; }

// An envelope that no longer holds a level starts again from silence.
void PeakLimiter::clearLostState() {
    if (!dynamics::holdsLevel(envelope)) envelope = 0.0f;
}

void PeakLimiter::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    limit<AddToOutput>(inputs, outputs, sampleFrames);
    clearLostState();
}

void PeakLimiter::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    limit<WriteToOutput>(inputs, outputs, sampleFrames);
    clearLostState();
}

template <typename Output>
void PeakLimiter::limit(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float* left = inputs[0];
    const float* right = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    const double thresholdLevel = threshold;
    // Above 1.0 the law expands below the threshold; at or below 1.0 it compresses
    // above it. A ratio of exactly 1.0 gives the exponent 0, so a gain of 1.0 either
    // way, and no power is taken.
    const bool expanding = ratio > 1.0f;
    const double exponent = gainPower.exponent;
    const bool compressing = !expanding && exponent != 0.0;
    const double gainOut = masterGain;
    const float limit = threshold;
    const double inverseLevel = inverseThreshold;
    const dynamics::SmoothingStep attack(attackCoeff);
    const dynamics::SmoothingStep release(releaseCoeff);
    float env = envelope;
    dynamics::DeferredGains powered(gainPower);
    for (std::int32_t start = 0; start < sampleFrames; start += dynamics::DeferredGains::kStretch) {
        const std::int32_t end = std::min(start + dynamics::DeferredGains::kStretch, sampleFrames);
        for (std::int32_t i = start; i < end; ++i) {
            const float l = left[i];
            const float r = right[i];
            const double level = dynamics::stereoLevel(l, r);
            env = level > thresholdLevel ? attack(env, level) : release(env, level);
            if (expanding && env <= limit) {
                powered.note(i, env / thresholdLevel);
            } else if (compressing && env >= limit) {
                powered.note(i, env * inverseLevel);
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
    envelope = env;
}
