/*
 * Creates a peak limiter on the heap and returns it to the caller.
 */
#include "effects/peaklimiter/peak_limiter.h"

EffectBase* createEffectInstance(audioMasterCallback audioMaster) { return new PeakLimiter(audioMaster); }
