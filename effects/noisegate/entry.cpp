/*
 * Creates a noise gate on the heap and returns it to the caller.
 */
#include "effects/noisegate/noise_gate.h"

EffectBase* createEffectInstance(audioMasterCallback host) { return new NoiseGate(host); }
