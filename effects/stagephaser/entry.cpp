/*
 * Creates a new heap-allocated Phaser per call, keeping no pointer itself.
 */
#include "effects/stagephaser/phaser.h"

EffectBase* createEffectInstance(audioMasterCallback host) { return new Phaser(host); }
