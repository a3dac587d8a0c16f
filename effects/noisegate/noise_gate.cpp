#include "effects/noisegate/noise_gate.h"

#include "effects/dynamics/dynamics_laws.h"
#include "effects/dynamics/dynamics_parameters.h"
#include "framework/output_mode.h"

namespace {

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

// Each parameter once, by index.
constexpr dynamics::Row kParameters[] = {
    dynamics::kThresholdRow<thresholdOf>,
    dynamics::kRatioRow<ratioOf>,
    dynamics::kAttackRow<dynamics::smoothingCoefficient>,
    dynamics::kReleaseRow<dynamics::smoothingCoefficient>,
    dynamics::kMasterRow,
};

constexpr auto kPushOrder = dynamics::pushOrderOf(kParameters);

// Factory values, the same for all 32 programs.
//                                 attack release threshold ratio master name
constexpr GateProgram kDefaults = {0.5f,  0.5f,   0.3f,     0.0f, 0.0f,  "Gate"};

}  // namespace

NoiseGate::NoiseGate(audioMasterCallback host)
    : OneLoopEffect(host, fourCharCode("Kq0m"), kParameters, kPushOrder, kDefaults) {
    setProgram(0);
}

void NoiseGate::applyParameter(std::int32_t index, float v) {
    switch (index) {
        case kThreshold: follower.threshold = thresholdOf(v); break;
        case kRatio: follower.gainPower = dynamics::GainPower::ofRatio(ratioOf(v)); break;
        case kAttack: follower.attackCoeff = dynamics::smoothingCoefficient(v); break;
        case kRelease: follower.releaseCoeff = dynamics::smoothingCoefficient(v); break;
        case kMaster: follower.masterGain = dynamics::masterGainOf(v); break;
        default: break;
    }
}

void NoiseGate::suspend() { follower.clear(); }

// Open (a gain of 1.0) while the envelope is above the threshold, else the power of
// envelope / threshold.
template <typename Output>
void NoiseGate::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float openAbove = follower.threshold;
    const double thresholdLevel = follower.threshold;
    follower.run<Output>(inputs, outputs, sampleFrames, [=](float env, double& base) {
        if (env > openAbove) return false;
        base = env / thresholdLevel;
        return true;
    });
}
