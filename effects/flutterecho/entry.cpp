/*
 * Builds the tape echo, handed out as a plain EffectBase.
 */
#include "effects/flutterecho/tape_echo.h"

// Each call allocates anew; ownership passes to the caller.
EffectBase* createEffectInstance(audioMasterCallback host) { return new TapeEcho(host); }
