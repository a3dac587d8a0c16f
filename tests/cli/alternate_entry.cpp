// The entry of a test-only plug-in that exports `VSTPluginMain` and not `main`,
// as plug-ins built for the later interface may.
#include "framework/aeffect.h"
#include "framework/effect_base.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    EffectBase* effect = createEffectInstance(audioMaster);
    effect->beginHosting();
    return effect->getAeffect();
}
