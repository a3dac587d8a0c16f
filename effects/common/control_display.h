// What the displays of the shared controls (control_laws.h) show: each law's number in
// display units, as a row's shown number (framework/parameter_declaration.h), the filters'
// off tests and the wave shapes' texts.
#pragma once

#include "dsp/butterworth_filter.h"
#include "dsp/one_pole_filter.h"
#include "effects/common/control_laws.h"
#include "framework/parameter_declaration.h"

namespace controls {

inline constexpr const char* kWaveShapeTexts[kWaveShapeCount] = {"  SINE ", "   TRI ", "  EXP1 ", "  EXP2 "};

namespace shown {

// FullScaleMs in whole milliseconds, which every full scale is.
template <int FullScaleMs>
double delayMs(float v, float) { return delayTimeMs(v, FullScaleMs); }
inline constexpr ShownNumber rateHz = shownBy<sweepRateHz>;
inline constexpr ShownNumber feedback = shownBy<feedbackGain>;
inline constexpr ShownNumber cutoff = shownBy<cutoffHz>;
inline bool cutoffOff(float v) { return OnePoleLowPass::bypassesAt(cutoffHz(v)); }
inline constexpr ShownNumber loCut = shownBy<loCutHz>;
inline bool loCutOff(float v) { return ButterworthHighPass::bypassesAt(loCutHz(v)); }
inline double waveShape(float v, float) { return waveShapeIndex(v); }
inline constexpr ShownNumber level = shownBy<levelGain>;

}  // namespace shown

}  // namespace controls
