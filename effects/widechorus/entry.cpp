/*
 * Creates a new heap-allocated WideChorus per call, keeping no pointer itself.
 */
#include "effects/widechorus/wide_chorus.h"

EffectBase* createEffectInstance(audioMasterCallback host) { return new WideChorus(host); }
