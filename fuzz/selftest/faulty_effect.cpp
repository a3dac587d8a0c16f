// A plug-in with one deliberate fault behind each of a few host calls, so the
// self-test can prove that the fuzz host reports every kind of fault it is
// there to find. Built only in the fuzz build, never among the real plug-ins.
#include <cstring>
#include <memory>

#include "framework/effect_base.h"

namespace {

class FaultyEffect : public EffectBase {
public:
    explicit FaultyEffect(audioMasterCallback host) : EffectBase(host, 1, 4) { setUniqueId(fourCharCode("Flty")); }

    // Display 0 writes past its terminator, 1 leaves no terminator, 2 writes past
    // the host's whole block; display 3 is correct.
    void getParameterDisplay(std::int32_t index, char* text) override {
        if (index == 0) {
            std::strcpy(text, "ab");
            text[5] = 'x';
        } else if (index == 1) {
            std::memset(text, 'a', 256);
        } else if (index == 2) {
            std::memset(text, 'a', 400);
        } else {
            std::strcpy(text, "  ok  ");
        }
    }

    // Answers 1 for indices past its parameters.
    float getParameter(std::int32_t index) override { return index >= numParams ? 1.0f : 0.0f; }

    // Converts the rate in micro-hertz to an int, undefined for rates above 2147 Hz.
    void setSampleRate(float rate) override { microHertz = static_cast<int>(rate * 1e6f); }

    // Allocates on every block.
    void process(float** inputs, float** outputs, std::int32_t frames) override {
        const auto scratch = std::make_unique<float[]>(static_cast<std::size_t>(frames));
        for (std::int32_t i = 0; i < frames; ++i) {
            scratch[i] = inputs[0][i];
            outputs[0][i] += scratch[i];
        }
    }

    int microHertz = 0;
};

}  // namespace

EffectBase* createEffectInstance(audioMasterCallback host) { return new FaultyEffect(host); }
