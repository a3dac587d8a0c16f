/*
 * Creates the chain on the heap and returns it as EffectBase.
 */
#include "effects/fxchain/fx_chain.h"

EffectBase* createEffectInstance(audioMasterCallback host) { return new FxChain(host); }
