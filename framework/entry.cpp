// The library's one export. Hosts look the entry up by the name `main`; C++
// reserves that name for programs, so the function is bound to it by an
// assembler label.
//
// Built for current hosts (OPFX_CURRENT_HOSTS), the record also answers what the
// later revisions of the interface ask: it announces processReplacing, says that
// every parameter can be automated, names the effect, its vendor and product,
// gives its tail, and names each parameter so that no two share a name.
#include "framework/aeffect.h"
#include "framework/effect_base.h"

#ifdef OPFX_CURRENT_HOSTS
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "framework/readable_names.h"

namespace {

// Opcodes of the later interface revisions, with the size of the text each fills.
enum LaterOpcode : std::int32_t {
    effCanBeAutomated = 26,
    effGetEffectName = 45,    // 32 bytes
    effGetVendorString = 47,  // 64 bytes
    effGetProductString = 48, // 64 bytes
    effGetTailSize = 52,
};

// Names, terminator included, stay within the shortest text the later revisions allow
// for any of them (the effect name's 32 bytes); no byte after the terminator is written.
constexpr std::size_t kNameCapacity = 32;

// The record's own dispatcher, which every instance shares.
std::atomic<AEffectDispatcherProc> ownDispatcher{nullptr};

void copyName(void* ptr, const std::string& name) {
    const std::size_t length = std::min(name.size(), kNameCapacity - 1);
    std::memcpy(ptr, name.data(), length);
    static_cast<char*>(ptr)[length] = 0;
}

// 1 is the interface's "no tail"; 0 would mean "not said".
std::intptr_t tailSamples(EffectBase& effect) {
    const double samples = std::ceil(OPFX_TAIL_SECONDS * static_cast<double>(effect.getSampleRate()));
    return samples >= 1.0 ? static_cast<std::intptr_t>(samples) : 1;
}

std::intptr_t currentHostsDispatcher(AEffect* record, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                     void* ptr, float opt) {
    EffectBase* effect = record ? static_cast<EffectBase*>(record->object) : nullptr;
    if (effect) {
        switch (opcode) {
            case effGetParamName: {
                // An effect that declares no parameters keeps the names it gives itself.
                const std::string name = ptr ? readableParameterName(*effect, index) : std::string();
                if (name.empty()) break;
                copyName(ptr, name);
                return 0;
            }
            case effCanBeAutomated: return index >= 0 && index < record->numParams ? 1 : 0;
            case effGetEffectName:
            case effGetProductString:
                if (!ptr) return 0;
                copyName(ptr, OPFX_DELIVERABLE);
                return 1;
            case effGetVendorString:
                if (!ptr) return 0;
                copyName(ptr, "opfx");
                return 1;
            case effGetTailSize: return tailSamples(*effect);
            default: break;
        }
    }
    return ownDispatcher.load(std::memory_order_relaxed)(record, opcode, index, value, ptr, opt);
}

}  // namespace
#endif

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
#ifdef OPFX_CURRENT_HOSTS
    // Both entry points give the same audio, so hosts that insist on
    // processReplacing may have it announced.
    effect->setCanReplacing(true);
    AEffect* record = effect->getAeffect();
    ownDispatcher.store(record->dispatcher, std::memory_order_relaxed);
    record->dispatcher = currentHostsDispatcher;
#endif
    return effect->getAeffect();
}
