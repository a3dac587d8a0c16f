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

#include "effects/dynamics/dynamics_program.h"
#include "effects/dynamics/dynamics_settings.h"
#include "effects/dynamics/follower_effect.h"

using LimiterProgram = DynamicsProgram;

// Above a ratio of 1.0 the law expands below the threshold; at or below 1.0 it
// compresses above it. A ratio of exactly 1.0 gives the exponent 0, so a gain of 1.0
// either way, and no power is taken.
class LimiterGainRule {
public:
    explicit LimiterGainRule(const dynamics::Settings& settings)
        : expanding(settings.ratio > 1.0f),
          compressing(!expanding && settings.gainPower.exponent != 0.0),
          limit(settings.threshold),
          thresholdLevel(settings.threshold),
          inverseLevel(settings.inverseThreshold) {}

    bool operator()(float env, double& base) const {
        if (expanding && env <= limit) {
            base = env / thresholdLevel;
            return true;
        }
        if (compressing && env >= limit) {
            base = env * inverseLevel;
            return true;
        }
        return false;
    }

private:
    bool expanding;
    bool compressing;
    float limit;
    double thresholdLevel;
    double inverseLevel;
};

class PeakLimiter final : public dynamics::FollowerEffect<LimiterGainRule> {
public:
    explicit PeakLimiter(audioMasterCallback host);
};
