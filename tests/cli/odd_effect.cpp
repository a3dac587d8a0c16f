// A test-only mono effect that delays its input by 64 frames and says so only
// once it has processed a first block, as many plug-ins do. Its parameter name
// is padded with zeros, its label is UTF-8 and its display Windows-1252. Built
// in variants that misbehave when the entry is called: ODD_ENTRY_CRASH crashes,
// ODD_ENTRY_HANG hangs (for at most 30 s), ODD_ABSURD_COUNTS claims 2^31 - 1
// parameters.
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include "framework/effect_base.h"
#include "framework/output_mode.h"

namespace {

constexpr std::int32_t kDelay = 64;

class OddEffect : public OneLoopEffect<OddEffect, EffectBase> {
public:
    explicit OddEffect(audioMasterCallback host) : OneLoopEffect(host, 1, 1), line(kDelay, 0.0f) {
        setNumInputs(1);
        setNumOutputs(1);
        setCanReplacing(true);
        setUniqueId(fourCharCode("Odd1"));
#ifdef ODD_ABSURD_COUNTS
        aeffect.numParams = 0x7FFFFFFF;
#endif
    }

    void getParameterName(std::int32_t, char* text) override {
        std::memset(text, 0, 24);
        std::memcpy(text, "Delay", 5);
    }
    void getParameterLabel(std::int32_t, char* text) override { std::strcpy(text, "\xC2\xB5s"); }
    void getParameterDisplay(std::int32_t, char* text) override { std::strcpy(text, "64 \xB5s"); }
    void getProgramName(char* text) override { std::strcpy(text, "Only"); }

private:
    friend OneLoopEffect;
    template <typename Mode>
    void run(float** inputs, float** outputs, std::int32_t frames) {
        setInitialDelay(kDelay);
        for (std::int32_t i = 0; i < frames; ++i) {
            const float delayed = line[static_cast<std::size_t>(position)];
            line[static_cast<std::size_t>(position)] = inputs[0][i];
            position = (position + 1) % kDelay;
            Mode::store(outputs[0][i], delayed);
        }
    }

    std::vector<float> line;
    std::int32_t position = 0;
};

}  // namespace

EffectBase* createEffectInstance(audioMasterCallback host) {
#ifdef ODD_ENTRY_CRASH
    std::raise(SIGSEGV);
#endif
#ifdef ODD_ENTRY_HANG
    for (int i = 0; i < 300; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
#endif
    return new OddEffect(host);
}
