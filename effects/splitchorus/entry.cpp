/*
 * Creates a heap-allocated SplitChorus bound to the given host callback.
 */
#include "effects/splitchorus/split_chorus.h"

EffectBase* createEffectInstance(audioMasterCallback host) { return new SplitChorus(host); }
