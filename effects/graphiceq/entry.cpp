/*
 * Creates a graphic equaliser on the heap and returns it to the caller.
 */
#include "effects/graphiceq/graphic_eq_effect.h"

EffectBase* createEffectInstance(audioMasterCallback host) { return new GraphicEqEffect(host); }
