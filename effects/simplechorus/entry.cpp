/*
 * Creates a heap-allocated SimpleChorus bound to the given host callback.
 */
#include "effects/simplechorus/simple_chorus.h"

EffectBase* createEffectInstance(audioMasterCallback host) { return new SimpleChorus(host); }
