#include "effects/noisegate/noise_gate.h"

#include <algorithm>

#include "effects/dynamics/deferred_gains.h"
#include "effects/dynamics/dynamics_laws.h"
#include "framework/output_mode.h"

namespace {

// Parameter table: name, label, program field, display rule.
constexpr DynamicsParameter kParameters[] = {
    {" Threshold ", "    dB ", &GateProgram::threshold, DynamicsDisplay::decibels},
    {" Ratio ", "     :1 ", &GateProgram::ratio, DynamicsDisplay::reciprocal},
    {" Attack ", "   mSec ", &GateProgram::attack, DynamicsDisplay::settlingTime},
    {" Release ", "   mSec ", &GateProgram::release, DynamicsDisplay::settlingTime},
    {" Master ", "    dB ", &GateProgram::master, DynamicsDisplay::decibels},
};

// setProgram applies the stored values in this order.
constexpr std::int32_t kPushOrder[] = {NoiseGate::kAttack, NoiseGate::kRelease, NoiseGate::kRatio,
                                       NoiseGate::kThreshold, NoiseGate::kMaster};

// Factory values, the same for all 32 programs.
//                                 attack release threshold ratio master name
constexpr GateProgram kDefaults = {0.5f,  0.5f,   0.3f,     0.0f, 0.0f,  "Gate"};

// Threshold: 0.4999·v³ + 0.0001, linear amplitude 0.0001 to 0.5.
float thresholdOf(float v) {
    const double x = v;
    return static_cast<float>(0.4999f * (x * x * x) + 0.0001f);
}

// Ratio: 97·(1 − v)³ + 3, from 100 at v = 0 to 3 at v = 1.
float ratioOf(float v) {
    const double x = 1.0 - v;
    return static_cast<float>(97.0f * (x * x * x) + 3.0f);
}

}  // namespace

NoiseGate::NoiseGate(audioMasterCallback host)
    : DynamicsEffect(host, FrameworkBuild::first, kParameters, kPushOrder, kDefaults) {
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueId(fourCharCode("Kq0m"));
    setCanReplacing(true);
    setCanMono(true);
    setProgram(0);
}

void NoiseGate::updateSetting(std::int32_t index, float v) {
    switch (index) {
        case kThreshold: threshold = thresholdOf(v); break;
        case kRatio:
            gainPower = dynamics::GainPower::ofRatio(ratioOf(v));
            break;
        case kAttack: attackCoeff = dynamics::smoothingCoefficient(v); break;
        case kRelease: releaseCoeff = dynamics::smoothingCoefficient(v); break;
        case kMaster: masterGain = dynamics::masterGainOf(v); break;
        default: break;
    }
}

float NoiseGate::settingOf(std::int32_t index, float v) const {
    switch (index) {
        case kThreshold: return thresholdOf(v);
        case kRatio: return ratioOf(v);
        case kAttack:
        case kRelease: return dynamics::smoothingCoefficient(v);
        default: return dynamics::masterGainOf(v);
    }
}

void NoiseGate::suspend() { envelope = 0.0f; }

// An envelope that no longer holds a level starts again from silence.
void NoiseGate::clearLostState() {
    if (!dynamics::holdsLevel(envelope)) envelope = 0.0f;
}

void NoiseGate::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    gate<AddToOutput>(inputs, outputs, sampleFrames);
    clearLostState();
}

void NoiseGate::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    gate<WriteToOutput>(inputs, outputs, sampleFrames);
    clearLostState();
}

template <typename Output>
void NoiseGate::gate(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float* left = inputs[0];
    const float* right = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    const double thresholdLevel = threshold;
    const float openAbove = threshold;
    const double gainOut = masterGain;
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
            // The coefficient follows this sample's level, not the envelope's direction.
            env = level > thresholdLevel ? attack(env, level) : release(env, level);
            if (env > openAbove) {
                // A gain of 1.0.
                Output::store(outLeft[i], static_cast<float>(gainOut * l));
                Output::store(outRight[i], static_cast<float>(gainOut * r));
            } else {
                powered.note(i, env / thresholdLevel);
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
