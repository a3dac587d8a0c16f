// The settings the dynamics loops read, worked out from the normalised values by the
// effect's laws in parameter handling, on the processing side.
#pragma once

#include "effects/dynamics/deferred_gains.h"

namespace dynamics {

struct Settings {
    float threshold = 0.0f;  // linear amplitude
    float inverseThreshold = 0.0f;
    float ratio = 0.0f;
    GainPower gainPower;  // of the ratio
    float attackCoeff = 0.0f;
    float releaseCoeff = 0.0f;
    float masterGain = 0.0f;
};

}  // namespace dynamics
