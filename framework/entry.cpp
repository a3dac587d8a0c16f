// The library's one export. Hosts look the entry up by the name `main`; C++
// reserves that name for programs, so the function is bound to it by an
// assembler label.
#include "framework/aeffect.h"
#include "framework/effect_base.h"

extern "C" __attribute__((visibility("default"))) AEffect* pluginEntry(audioMasterCallback audioMaster) __asm__("main");

AEffect* pluginEntry(audioMasterCallback audioMaster) {
    // A host must answer the version query; without a callback there is no host.
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    // A construction that fails (out of memory) must not unwind into the host.
    EffectBase* effect = nullptr;
    try {
        effect = createEffectInstance(audioMaster);
    } catch (...) {
        return nullptr;
    }
    if (!effect) return nullptr;
    effect->beginHosting();
#ifdef OPFX_ANNOUNCE_REPLACING
    // Both entry points give the same audio, so hosts that insist on
    // processReplacing may have it announced.
    effect->setCanReplacing(true);
#endif
    return effect->getAeffect();
}
