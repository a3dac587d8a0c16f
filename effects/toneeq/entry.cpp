/*
 * Creates a new heap-allocated ToneEqEffect per call, keeping no pointer itself.
 */
#include "effects/toneeq/tone_eq_effect.h"

EffectBase* createEffectInstance(audioMasterCallback host) { return new ToneEqEffect(host); }
