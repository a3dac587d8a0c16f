// A dynamics effect whose loop is the LevelFollower's (the noise gate, the peak limiter):
// the effects differ in their laws and their gain rule alone. GainRule is made from the
// settings once a block and answers for each envelope whether the sample takes the power
// of the gain law, and of which base (level_follower.h). State: the envelope, cleared by
// suspend. All work is done in the replacing call; the accumulating call adds the same
// result.
#pragma once

#include <cstdint>

#include "effects/dynamics/dynamics_effect.h"
#include "effects/dynamics/level_follower.h"
#include "framework/output_mode.h"

namespace dynamics {

template <typename GainRule>
class FollowerEffect : public OneLoopEffect<FollowerEffect<GainRule>, DynamicsEffect> {
    using Loop = OneLoopEffect<FollowerEffect<GainRule>, DynamicsEffect>;

public:
    FollowerEffect(audioMasterCallback host, const EffectDeclaration& declared) : Loop(host, declared) {}

    void suspend() override { follower.clear(); }

private:
    friend Loop;
    template <typename Output>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames) {
        follower.run<Output>(this->settings, inputs, outputs, sampleFrames, GainRule(this->settings));
    }

    LevelFollower follower;
};

}  // namespace dynamics
