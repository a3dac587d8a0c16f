/*
 * Creates a compressor on the heap and returns it to the caller.
 */
#include "effects/leveler/compressor.h"

EffectBase* createEffectInstance(audioMasterCallback audioMaster) { return new Compressor(audioMaster); }
