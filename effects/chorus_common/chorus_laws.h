// Parameter laws of the modulated-delay chorus effects alone: how a normalised control value
// v (0.0 to 1.0) becomes a physical setting. The laws the choruses share with the echo and
// the chain are in effects/common/control_laws.h.
#pragma once

#include "effects/common/control_laws.h"
#include "framework/display.h"

namespace chorus {

// Pre-delay in whole milliseconds: 500 · v³, truncated.
inline int preDelayMs(float v) { return truncateToInt(500.0 * v * v * v); }

// Phase of the second voice's sweep ahead of the first one's, in degrees: 359 · v.
inline float phaseSeparationDegrees(float v) { return static_cast<float>(359.0 * v); }

}  // namespace chorus
