// A plug-in that shares a counter between its instances without a lock and
// leaks a block with every instance, so the self-test can prove that the
// thread check and the leak check report both. Built only in the robustness
// builds, never among the real plug-ins.
#include "framework/effect_base.h"

namespace {

long blocksProcessed = 0;  // shared by every instance, on whatever thread

class CarelessEffect : public EffectBase {
public:
    explicit CarelessEffect(audioMasterCallback host) : EffectBase(host, 1, 1), scratch(new float[4096]) {
        setUniqueId(fourCharCode("Crls"));
        scratch[0] = 0.0f;
    }

    void process(float** inputs, float** outputs, std::int32_t frames) override {
        ++blocksProcessed;
        for (std::int32_t i = 0; i < frames; ++i) outputs[0][i] += inputs[0][i];
    }

private:
    float* scratch;  // never freed
};

}  // namespace

EffectBase* createEffectInstance(audioMasterCallback host) { return new CarelessEffect(host); }
