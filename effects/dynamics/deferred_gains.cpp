/*
 * Turns a ratio into an exponent and a cut-off base, then raises a stretch's noted bases to that
 * exponent.
 */
#include "effects/dynamics/deferred_gains.h"

#include <cmath>

namespace dynamics {

GainPower GainPower::ofRatio(float ratio) {
    GainPower power;
    power.exponent = static_cast<double>(ratio) - 1.0;
    // Ratio 3 gives exponent 2 and a bound of 2^-80, whose square is 2^-160.
    if (power.exponent > 0.0 && power.exponent <= 1e6) power.zeroBelow = std::pow(2.0, -160.0 / power.exponent);
    return power;
}

void DeferredGains::computeGains() {
    if (zeroBelow > 0.0) {
        for (std::int32_t k = 0; k < count; ++k)
            gains[k] = bases[k] < zeroBelow ? 0.0f : static_cast<float>(std::pow(bases[k], exponent));
    } else {
        for (std::int32_t k = 0; k < count; ++k) gains[k] = static_cast<float>(std::pow(bases[k], exponent));
    }
}

}  // namespace dynamics
