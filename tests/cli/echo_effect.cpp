// A test-only mono effect that repeats its input once, 2.5 s later, and reports a tail of
// 3 s through the later interface's tail query, as delay plug-ins of other makers do.
#include <cstdint>
#include <vector>

#include "framework/effect_base.h"
#include "framework/output_mode.h"
#include "host/lib/later_interface.h"

namespace {

// Delays its one channel through a ring buffer as long as the echo and adds the delayed sample to
// the input. The constructor and sampleRateChanged() size and clear that buffer; run() then
// carries its contents and position from block to block. The dispatcher answers the tail query
// itself and passes other opcodes to the base class.
constexpr double kEchoSeconds = 2.5;
constexpr double kTailSeconds = 3.0;

class EchoEffect : public OneLoopEffect<EchoEffect, EffectBase> {
public:
    explicit EchoEffect(audioMasterCallback host) : OneLoopEffect(host, 1, 0) {
        setNumInputs(1);
        setNumOutputs(1);
        setCanReplacing(true);
        setUniqueId(fourCharCode("Ech1"));
        sampleRateChanged();
    }

    std::intptr_t dispatcher(std::int32_t opCode, std::int32_t index, std::intptr_t value, void* ptr,
                             float opt) override {
        // The answer is in samples, not seconds: at 48000 Hz it is 144000.
        if (opCode == host::effGetTailSize) return static_cast<std::intptr_t>(kTailSeconds * getSampleRate());
        return EffectBase::dispatcher(opCode, index, value, ptr, opt);
    }
    void sampleRateChanged() override {
        line.assign(static_cast<std::size_t>(kEchoSeconds * getSampleRate()), 0.0f);
        position = 0;
    }

private:
    friend OneLoopEffect;
    template <typename Mode>
    void run(float** inputs, float** outputs, std::int32_t frames) {
        for (std::int32_t i = 0; i < frames; ++i) {
            const float in = inputs[0][i];
            // Read before the slot is overwritten, so the delay is the full buffer length: 110250
            // samples at 44100 Hz.
            const float echo = line[position];
            line[position] = in;
            position = (position + 1) % line.size();
            Mode::store(outputs[0][i], in + echo);
        }
    }

    std::vector<float> line;
    std::size_t position = 0;
};

}  // namespace

EffectBase* createEffectInstance(audioMasterCallback host) { return new EchoEffect(host); }
