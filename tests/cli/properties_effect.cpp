// A test-only stereo effect with three parameters whose properties it gives
// through the later interface's query, as plug-ins of other makers do: a gain
// in dB with float steps in a category, a choice of three modes with an
// integer range and a name beyond ASCII, and a switch. It passes audio through.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "framework/effect_base.h"
#include "framework/output_mode.h"
#include "host/lib/later_interface.h"

namespace {

// Drives a parameter query from the host's call to a filled struct: the dispatcher takes the one
// opcode for parameter properties and hands it to describe, while other opcodes go to the base
// class. The setter, the getter, the display text and the choice of mode share one array of three
// values. The audio loop reads none of them, so no parameter changes the sound.
constexpr std::array<const char*, 3> kModes{"Soft", "Hard", "Bi-Phase"};

class PropertiesEffect : public OneLoopEffect<PropertiesEffect, EffectBase> {
public:
    explicit PropertiesEffect(audioMasterCallback host) : OneLoopEffect(host, 1, 3) {
        setNumInputs(2);
        setNumOutputs(2);
        setCanReplacing(true);
        setUniqueId(fourCharCode("Prp1"));
    }

    std::intptr_t dispatcher(std::int32_t opCode, std::int32_t index, std::intptr_t value, void* ptr,
                             float opt) override {
        if (opCode == host::effGetParameterProperties)
            return describe(index, static_cast<host::ParameterProperties*>(ptr));
        return EffectBase::dispatcher(opCode, index, value, ptr, opt);
    }
    void setParameter(std::int32_t index, float value) override {
        // An index outside 0 to 2 is ignored, and the value is stored as given, without clamping.
        if (index >= 0 && index < 3) values[static_cast<std::size_t>(index)] = value;
    }
    float getParameter(std::int32_t index) override {
        return index >= 0 && index < 3 ? values[static_cast<std::size_t>(index)] : 0.0f;
    }
    void getParameterName(std::int32_t index, char* text) override {
        // The literal is split before the e because a hex escape takes in every hex digit that
        // follows, and e is one.
        const char* names[] = {"Gain", "Gr\xC3\xB6\xC3\x9F" "e", "Bypass"};  // the second is UTF-8
        std::strcpy(text, index >= 0 && index < 3 ? names[index] : "");
    }
    void getParameterLabel(std::int32_t index, char* text) override { std::strcpy(text, index == 0 ? "dB" : ""); }
    void getParameterDisplay(std::int32_t index, char* text) override {
        // Maps 0 to 1 onto -24 to +24 dB: 0.5 shows +0.0 and 1 shows +24.0. The limit of 9 bytes
        // includes the closing zero.
        if (index == 0) std::snprintf(text, 9, "%+.1f", -24.0 + 48.0 * values[0]);
        else if (index == 1) std::strcpy(text, kModes[static_cast<std::size_t>(mode())]);
        else if (index == 2) std::strcpy(text, values[2] < 0.5f ? "Off" : "On");
        else text[0] = 0;
    }

private:
    // Lets the base class template reach run, which is private.
    friend OneLoopEffect;
    template <typename Mode>
    void run(float** inputs, float** outputs, std::int32_t frames) {
        for (int c = 0; c < 2; ++c)
            for (std::int32_t i = 0; i < frames; ++i) Mode::store(outputs[c][i], inputs[c][i]);
    }

    // Splits the range in thirds, so 0.2 gives 0, 0.5 gives 1 and 0.9 gives 2. Whatever is stored,
    // the result stays within kModes.
    int mode() const { return values[1] < 1.0f / 3.0f ? 0 : values[1] < 2.0f / 3.0f ? 1 : 2; }

    std::intptr_t describe(std::int32_t index, host::ParameterProperties* p) const {
        // On a null pointer or an unknown index the answer is 0 and the struct is left untouched.
        if (!p || index < 0 || index > 2) return 0;
        // Clears the struct first, so the branches below set only what their flags announce and
        // the other fields read as zero.
        std::memset(p, 0, sizeof *p);
        if (index == 0) {
            p->flags = host::parameterUsesFloatStep | host::parameterSupportsDisplayCategory | host::parameterCanRamp;
            p->stepFloat = 0.01f;
            p->smallStepFloat = 0.001f;
            p->largeStepFloat = 0.1f;
            std::strcpy(p->label, "Output gain");
            std::strcpy(p->shortLabel, "Gain");
            p->category = 1;
            p->parametersInCategory = 1;
            std::strcpy(p->categoryLabel, "Level");
        } else if (index == 1) {
            p->flags = host::parameterUsesIntegerMinMax;
            // The bounds are the indexes that mode() can return, and must change together with
            // kModes.
            p->minInteger = 0;
            p->maxInteger = 2;
        } else {
            p->flags = host::parameterIsSwitch;
        }
        return 1;
    }

    // At the start the gain is 0.0 dB, the mode is Soft and the switch is off.
    std::array<float, 3> values{0.5f, 0.0f, 0.0f};
};

}  // namespace

EffectBase* createEffectInstance(audioMasterCallback host) { return new PropertiesEffect(host); }
