// What the displays of the modulated-delay chorus controls show: the number of each law
// (chorus_laws.h) in display units, as a row's shown number (framework/parameter_declaration.h),
// the filters' off tests and the wave shapes' texts.
#pragma once

#include "dsp/butterworth_filter.h"
#include "dsp/one_pole_filter.h"
#include "effects/chorus_common/chorus_laws.h"
#include "framework/parameter_declaration.h"

namespace chorus {

inline constexpr const char* kWaveShapeTexts[] = {"  SINE ", "   TRI ", "  EXP1 ", "  EXP2 "};

namespace shown {

// FullScaleMs in whole milliseconds, which every full scale is.
template <int FullScaleMs>
double delayMs(float v, float) { return delayTimeMs(v, FullScaleMs); }
inline constexpr ShownNumber rateHz = shownBy<sweepRateHz>;
// The unrounded product, which the display truncates to whole degrees.
inline double phaseDegrees(float v, float) { return 359.0 * v; }
inline constexpr ShownNumber feedback = shownBy<feedbackGain>;
inline constexpr ShownNumber cutoff = shownBy<cutoffHz>;
inline bool cutoffOff(float v) { return OnePoleLowPass::bypassesAt(cutoffHz(v)); }
inline constexpr ShownNumber loCut = shownBy<loCutHz>;
inline bool loCutOff(float v) { return ButterworthHighPass::bypassesAt(loCutHz(v)); }
inline double waveShape(float v, float) { return waveShapeIndex(v); }
inline double preDelay(float v, float) { return preDelayMs(v); }
inline constexpr ShownNumber level = shownBy<levelGain>;

}  // namespace shown

}  // namespace chorus
