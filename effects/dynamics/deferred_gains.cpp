#include "effects/dynamics/deferred_gains.h"

#include <cmath>

namespace dynamics {

double DeferredGains::zeroGainBase(double exponent) {
    if (!(exponent > 0.0 && exponent <= 1e6)) return 0.0;
    return std::pow(2.0, -160.0 / exponent);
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
