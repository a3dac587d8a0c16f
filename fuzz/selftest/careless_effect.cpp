// A plug-in that shares a counter between its instances without a lock, leaks
// a block with every instance, keeps its gain where the processing call reads
// it without waiting for the block boundary, records every parameter move in a
// list that grows on the calling thread, and keeps a recursive state that
// nothing ever clears. The self-test proves with it that the thread check, the
// leak check, the shared-instance check, the allocation check and the poison
// check report each. Built only in the robustness builds, never among the real
// plug-ins.
#include <vector>

#include "framework/effect_base.h"

namespace {

long blocksProcessed = 0;  // shared by every instance, on whatever thread

class CarelessEffect : public EffectBase {
public:
    explicit CarelessEffect(audioMasterCallback host) : EffectBase(host, 1, 1), scratch(new float[4096]) {
        setUniqueId(fourCharCode("Crls"));
        scratch[0] = 0.0f;
    }

    // Written on the host's automation thread while the audio thread reads it.
    void setParameter(std::int32_t index, float value) override {
        if (index != 0) return;
        gain = value;
        moves.push_back(value);
    }

    float getParameter(std::int32_t index) override { return index == 0 ? gain : 0.0f; }

    // A one-pole smoother of the input: a NaN that reaches it stays for good,
    // since neither resume nor a program change clears it.
    void process(float** inputs, float** outputs, std::int32_t frames) override {
        ++blocksProcessed;
        for (std::int32_t i = 0; i < frames; ++i) {
            state = 0.5f * state + 0.5f * inputs[0][i];
            outputs[0][i] += gain * state;
        }
    }

private:
    float* scratch;  // never freed
    float gain = 1.0f;
    float state = 0.0f;
    std::vector<float> moves;
};

}  // namespace

EffectBase* createEffectInstance(audioMasterCallback host) { return new CarelessEffect(host); }
