/*
 * Creates a new heap-allocated SweepFlanger per call, keeping no pointer itself.
 */
#include "effects/sweepflanger/sweep_flanger.h"

EffectBase* createEffectInstance(audioMasterCallback host) { return new SweepFlanger(host); }
