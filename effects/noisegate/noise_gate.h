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

#include "effects/dynamics/dynamics_program.h"
#include "effects/dynamics/dynamics_settings.h"
#include "effects/dynamics/follower_effect.h"

using GateProgram = DynamicsProgram;

// Open (a gain of 1.0) while the envelope is above the threshold, else the power of
// envelope / threshold.
class GateGainRule {
public:
    explicit GateGainRule(const dynamics::Settings& settings)
        : openAbove(settings.threshold), thresholdLevel(settings.threshold) {}

    bool operator()(float env, double& base) const {
        if (env > openAbove) return false;
        base = env / thresholdLevel;
        return true;
    }

private:
    float openAbove;
    double thresholdLevel;
};

class NoiseGate final : public dynamics::FollowerEffect<GateGainRule> {
public:
    explicit NoiseGate(audioMasterCallback host);
};
