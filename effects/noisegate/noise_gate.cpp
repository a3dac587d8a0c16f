#include "effects/noisegate/noise_gate.h"

#include "effects/dynamics/dynamics_laws.h"
#include "effects/dynamics/dynamics_parameters.h"

namespace {

// 0.4999·v³ + 0.0001, linear amplitude 0.0001 to 0.5.
float thresholdOf(float v) { return dynamics::cubeLaw(v, 0.4999f, 0.0001f); }
// 97·(1 − v)³ + 3, from 100 at v = 0 to 3 at v = 1.
float ratioOf(float v) { return dynamics::fallingCubeLaw(v, 97.0f, 3.0f); }

struct GateLaws : dynamics::SmoothingLaws {
    static constexpr dynamics::Law threshold = thresholdOf;
    static constexpr dynamics::Law ratio = ratioOf;
};

using dynamics::Setting;

constexpr dynamics::EffectDeclaration kGate = dynamics::declare<GateLaws>(
    fourCharCode("Kq0m"),
    // By parameter index.
    {Setting::threshold, Setting::ratio, Setting::attack, Setting::release, Setting::master},
    // Factory values, the same for all 32 programs.
    // attack release threshold ratio master name
    {0.5f,   0.5f,   0.3f,     0.0f, 0.0f,  "Gate"});

}  // namespace

NoiseGate::NoiseGate(audioMasterCallback host) : FollowerEffect(host, kGate) {}
