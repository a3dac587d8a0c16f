#include "effects/peaklimiter/peak_limiter.h"

#include "effects/dynamics/dynamics_laws.h"
#include "effects/dynamics/dynamics_parameters.h"

namespace {

// 0.9999·v² + 0.0001, linear amplitude 0.0001 to 1.0.
float thresholdOf(float v) { return dynamics::squareLaw(v, 0.9999f, 0.0001f); }
// 3.95·(1 − v)³ + 0.05, from 4.0 (expander) at v = 0 to 0.05 (20:1) at v = 1.
float ratioOf(float v) { return dynamics::fallingCubeLaw(v, 3.95f, 0.05f); }

struct LimiterLaws : dynamics::SmoothingLaws {
    static constexpr dynamics::Law threshold = thresholdOf;
    static constexpr dynamics::Law ratio = ratioOf;
};

using dynamics::Setting;

// The noise gate's ID, deliberately shared.
constexpr dynamics::EffectDeclaration kLimiter = dynamics::declare<LimiterLaws>(
    fourCharCode("Kq0m"),
    // By parameter index.
    {Setting::attack, Setting::release, Setting::threshold, Setting::ratio, Setting::master},
    // Factory values, the same for all 32 programs: an instantaneous 20:1 limiter at
    // −0.02 dB with unity gain.
    // attack release threshold ratio master name
    {0.0f,   0.0f,   0.999f,   1.0f, 0.0f,  "Peak Stop Limiter"});

}  // namespace

PeakLimiter::PeakLimiter(audioMasterCallback host) : FollowerEffect(host, kLimiter) {}
