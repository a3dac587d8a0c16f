// A do-nothing plug-in: copies its two inputs to its two outputs. The whole-file
// benchmark renders through it to tell the cost of reading and writing files
// apart from the cost of an effect.
#include "framework/effect_base.h"
#include "framework/output_mode.h"

namespace {

class Passthrough : public EffectBase {
public:
    explicit Passthrough(audioMasterCallback host) : EffectBase(host, 1, 0) {
        setNumInputs(2);
        setNumOutputs(2);
        setCanReplacing(true);
        setUniqueId(fourCharCode("Kqpt"));
    }
    void process(float** inputs, float** outputs, std::int32_t frames) override {
        copy<AddToOutput>(inputs, outputs, frames);
    }
    void processReplacing(float** inputs, float** outputs, std::int32_t frames) override {
        copy<WriteToOutput>(inputs, outputs, frames);
    }

private:
    template <typename Output>
    static void copy(float** inputs, float** outputs, std::int32_t frames) {
        for (std::int32_t i = 0; i < frames; ++i) {
            const float left = inputs[0][i];
            const float right = inputs[1][i];
            Output::store(outputs[0][i], left);
            Output::store(outputs[1][i], right);
        }
    }
};

}  // namespace

EffectBase* createEffectInstance(audioMasterCallback host) { return new Passthrough(host); }
