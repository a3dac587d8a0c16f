// Stereo-linked noise gate (a downward expander). While the smoothed level of
// both channels stays above the threshold the signal passes unchanged; below it
// the gain falls as (envelope / threshold)^(ratio − 1).
//
// Parameters (normalised 0.0 to 1.0):
//   0 Threshold  0.0001 to 0.5 linear (−80.00 to −6.02 dB), cube law
//   1 Ratio      100:1 down to 3:1 (each dB below the threshold moves the output `ratio` dB)
//   2 Attack     envelope coefficient while the level is above the threshold, shown in ms
//   3 Release    envelope coefficient while it is at or below, shown in ms
//   4 Master     output gain 1.0 to 16.0 (0.00 to 24.08 dB)
// State: the envelope (smoothed rectified level), cleared by suspend and by a
// block that leaves it non-finite or below zero.
// All work is done in the replacing call; the accumulating call adds the same result.
#pragma once

#include <cstdint>

#include "effects/dynamics/dynamics_effect.h"
#include "effects/dynamics/level_follower.h"
#include "framework/output_mode.h"

using GateProgram = DynamicsProgram;

class NoiseGate final : public OneLoopEffect<NoiseGate, DynamicsEffect> {
public:
    enum Parameter : std::int32_t { kThreshold, kRatio, kAttack, kRelease, kMaster };

    explicit NoiseGate(audioMasterCallback host);

    void applyParameter(std::int32_t index, float v) override;
    void suspend() override;

private:
    friend OneLoopEffect;
    template <typename Output>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames);

    dynamics::LevelFollower follower;
};
