// What the displays of the chorus-only controls show (chorus_laws.h), as a row's shown
// number (framework/parameter_declaration.h); the shared controls' numbers are in
// effects/common/control_display.h.
#pragma once

#include "effects/chorus_common/chorus_laws.h"
#include "effects/common/control_display.h"

namespace chorus::shown {

// The unrounded product, which the display truncates to whole degrees.
inline double phaseDegrees(float v, float) { return 359.0 * v; }
inline double preDelay(float v, float) { return preDelayMs(v); }

}  // namespace chorus::shown
