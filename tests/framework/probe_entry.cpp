/*
 * Creates the probe on the heap, with PROBE_BUILD selecting the framework build.
 */
#include "tests/framework/probe_effect.h"

EffectBase* createEffectInstance(audioMasterCallback host) { return new probe::ProbeEffect(host, PROBE_BUILD); }
