// A test-only effect with a side-chain input after its main inputs, as the
// compressors of other makers have: each output is its main input plus the
// side-chain. Built stereo (3 inputs, 2 outputs) and, with SIDECHAIN_MONO,
// mono (2 inputs, 1 output).
#include "framework/effect_base.h"
#include "framework/output_mode.h"

namespace {

#ifdef SIDECHAIN_MONO
constexpr std::int32_t kMainChannels = 1;
#else
constexpr std::int32_t kMainChannels = 2;
#endif

class SidechainEffect : public OneLoopEffect<SidechainEffect, EffectBase> {
public:
    explicit SidechainEffect(audioMasterCallback host) : OneLoopEffect(host, 1, 0) {
        setNumInputs(kMainChannels + 1);
        setNumOutputs(kMainChannels);
        setCanReplacing(true);
        setUniqueId(fourCharCode("SdCh"));
    }

private:
    friend OneLoopEffect;
    template <typename Mode>
    void run(float** inputs, float** outputs, std::int32_t frames) {
        const float* side = inputs[kMainChannels];
        for (std::int32_t c = 0; c < kMainChannels; ++c) {
            for (std::int32_t i = 0; i < frames; ++i) {
                const float y = inputs[c][i] + side[i];
                Mode::store(outputs[c][i], y);
            }
        }
    }
};

}  // namespace

EffectBase* createEffectInstance(audioMasterCallback host) { return new SidechainEffect(host); }
