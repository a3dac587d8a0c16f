#include "effects/peaklimiter/peak_limiter.h"

#include "effects/dynamics/dynamics_laws.h"
#include "effects/dynamics/dynamics_parameters.h"
#include "framework/output_mode.h"

namespace {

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

// Each parameter once, by index.
constexpr dynamics::Row kParameters[] = {
    dynamics::kAttackRow<dynamics::smoothingCoefficient>,
    dynamics::kReleaseRow<dynamics::smoothingCoefficient>,
    dynamics::kThresholdRow<thresholdOf>,
    dynamics::kRatioRow<ratioOf>,
    dynamics::kMasterRow,
};

constexpr auto kPushOrder = dynamics::pushOrderOf(kParameters);

// Factory values, the same for all 32 programs: an instantaneous 20:1 limiter at
// −0.02 dB with unity gain.
//                                    attack release threshold ratio master name
constexpr LimiterProgram kDefaults = {0.0f,  0.0f,   0.999f,   1.0f, 0.0f,  "Peak Stop Limiter"};

}  // namespace

// The noise gate's ID, deliberately shared.
PeakLimiter::PeakLimiter(audioMasterCallback host)
    : OneLoopEffect(host, fourCharCode("Kq0m"), kParameters, kPushOrder, kDefaults) {
    setProgram(0);
}

void PeakLimiter::applyParameter(std::int32_t index, float v) {
    switch (index) {
        case kAttack: follower.attackCoeff = dynamics::smoothingCoefficient(v); break;
        case kRelease: follower.releaseCoeff = dynamics::smoothingCoefficient(v); break;
        case kThreshold:
            follower.threshold = thresholdOf(v);
            inverseThreshold = static_cast<float>(1.0 / follower.threshold);
            break;
        case kRatio:
            ratio = ratioOf(v);
            follower.gainPower = dynamics::GainPower::ofRatio(ratio);
            break;
        case kMaster: follower.masterGain = dynamics::masterGainOf(v); break;
        default: break;
    }
}

void PeakLimiter::suspend() { follower.clear(); }

// Above 1.0 the law expands below the threshold; at or below 1.0 it compresses above
// it. A ratio of exactly 1.0 gives the exponent 0, so a gain of 1.0 either way, and no
// power is taken.
template <typename Output>
void PeakLimiter::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const bool expanding = ratio > 1.0f;
    const bool compressing = !expanding && follower.gainPower.exponent != 0.0;
    const float limit = follower.threshold;
    const double thresholdLevel = follower.threshold;
    const double inverseLevel = inverseThreshold;
    follower.run<Output>(inputs, outputs, sampleFrames, [=](float env, double& base) {
        if (expanding && env <= limit) {
            base = env / thresholdLevel;
            return true;
        }
        if (compressing && env >= limit) {
            base = env * inverseLevel;
            return true;
        }
        return false;
    });
}
