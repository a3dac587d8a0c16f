/*
 * Allocates a new reverb for each call, tied to the given host callback.
 */
#include "effects/ambience/reverb_effect.h"

EffectBase* createEffectInstance(audioMasterCallback host) { return new ReverbEffect(host); }
