// A library whose effect cannot be constructed, as when memory runs out while the
// effect allocates its programs.
#include <new>

#include "framework/effect_base.h"

EffectBase* createEffectInstance(audioMasterCallback) { throw std::bad_alloc(); }
