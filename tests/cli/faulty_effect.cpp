// A test-only stereo effect whose one parameter, " Fault ", picks how it
// misbehaves: below 0.25 it passes its inputs through unchanged; up to 0.75 it
// writes NaN to the first and infinity to the second sample of every block;
// up to 0.875 it hangs in its third processing call (for at most 30 s); from
// 0.875 on it crashes on its third processing call.
#include <chrono>
#include <csignal>
#include <cstring>
#include <limits>
#include <thread>

#include "framework/effect_base.h"
#include "framework/output_mode.h"

namespace {

class FaultyEffect : public OneLoopEffect<FaultyEffect, EffectBase> {
public:
    explicit FaultyEffect(audioMasterCallback host) : OneLoopEffect(host, 1, 1) {
        setNumInputs(2);
        setNumOutputs(2);
        setCanReplacing(true);
        setUniqueId(fourCharCode("Flty"));
    }

    void setParameter(std::int32_t index, float v) override {
        if (index == 0) fault = v;
    }
    float getParameter(std::int32_t index) override { return index == 0 ? fault : 0.0f; }
    void getParameterName(std::int32_t index, char* text) override {
        if (index == 0) std::strcpy(text, " Fault ");
    }

private:
    friend OneLoopEffect;
    template <typename Mode>
    void run(float** inputs, float** outputs, std::int32_t frames) {
        if (fault >= 0.75f && ++calls == 3) {
            if (fault >= 0.875f) std::raise(SIGSEGV);
            for (int i = 0; i < 300; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (int c = 0; c < 2; ++c) {
            for (std::int32_t i = 0; i < frames; ++i) {
                const float x = inputs[c][i];
                Mode::store(outputs[c][i], x);
            }
        }
        if (fault >= 0.25f && fault < 0.75f) {
            outputs[0][0] = std::numeric_limits<float>::quiet_NaN();
            if (frames > 1) outputs[0][1] = std::numeric_limits<float>::infinity();
        }
    }

    float fault = 0.0f;
    int calls = 0;
};

}  // namespace

EffectBase* createEffectInstance(audioMasterCallback host) { return new FaultyEffect(host); }
