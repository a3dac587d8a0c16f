// Stereo-linked peak limiter on the noise gate's detector: the envelope follows
// the mean rectified level of both channels, and attack and release may both be
// instantaneous. At a ratio of 1.0 or below it compresses above the threshold,
// gain (envelope / threshold)^(ratio − 1); above 1.0 it expands below the
// threshold like the gate.
//
// Parameters (normalised 0.0 to 1.0):
//   0 Attack     envelope coefficient while the level is above the threshold, shown in ms
//   1 Release    envelope coefficient while it is at or below, shown in ms
//   2 Threshold  0.0001 to 1.0 linear (−80.00 to 0.00 dB), square law
//   3 Ratio      gain-law exponent base 4.0 down to 0.05 (shown 0.25:1 to 20.00:1)
//   4 Master     output gain 1.0 to 16.0 (0.00 to 24.08 dB)
// State: the envelope, cleared by suspend and by a block that leaves it
// non-finite or below zero. All work is done in the replacing call; the
// accumulating call adds the same result.
#pragma once

#include <cstdint>

#include "effects/dynamics/dynamics_effect.h"
#include "effects/dynamics/level_follower.h"
#include "framework/output_mode.h"

using LimiterProgram = DynamicsProgram;

class PeakLimiter final : public OneLoopEffect<PeakLimiter, DynamicsEffect> {
public:
    enum Parameter : std::int32_t { kAttack, kRelease, kThreshold, kRatio, kMaster };

    explicit PeakLimiter(audioMasterCallback host);

    void applyParameter(std::int32_t index, float v) override;
    void suspend() override;

private:
    friend OneLoopEffect;
    template <typename Output>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames);

    dynamics::LevelFollower follower;
    float inverseThreshold = 0.0f;
    float ratio = 0.0f;
};
