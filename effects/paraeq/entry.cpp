/*
 * Creates a parametric equaliser on the heap and returns it to the caller.
 */
#include "effects/paraeq/parametric_eq_effect.h"

EffectBase* createEffectInstance(audioMasterCallback host) { return new ParametricEqEffect(host); }
