// A test-only effect that keeps every EffectBase default except what a test needs
// to observe: it reports its life events to the host through the idle call, keeps
// one value per program, shows the text conversions as displays and answers a
// settable VU level.
#pragma once

#include <cstdint>

#include "framework/effect_base.h"

namespace probe {

// Life events, sent as audioMasterIdle with the event as index.
enum Event : std::int32_t { opened = 1, closed, suspended, resumed, rateChanged, destroyed };

// Parameters.
enum : std::int32_t {
    valueParam,      // per program; displayed through the conversion of the display index
    vuParam,         // what getVu answers
    automateParam,   // setting it sends setParameterAutomated for valueParam
    paramCount
};

// Display index → conversion of the value: 0 floatToText, 1 dbToText, 2 hzToText,
// 3 msToText, 4 longToText.
class ProbeEffect : public EffectBase {
public:
    static constexpr std::int32_t programCount = 8;

    ProbeEffect(audioMasterCallback host, FrameworkBuild framework) : EffectBase(host, programCount, paramCount, framework) {
        setUniqueId(fourCharCode("Prb1"));
    }
    ~ProbeEffect() override { report(destroyed); }

    void setParameter(std::int32_t index, float v) override {
        if (index == valueParam) values[curProgram] = v;
        else if (index == vuParam) vu = v;
        else if (index == automateParam) setParameterAutomated(valueParam, v);
    }
    float getParameter(std::int32_t index) override {
        if (index == valueParam) return values[curProgram];
        return index == vuParam ? vu : 0.0f;
    }
    void setProgram(std::int32_t program) override {
        curProgram = program;
        live = values[program];
    }
    void getParameterDisplay(std::int32_t index, char* text) override {
        switch (index) {
            case 0: floatToText(values[curProgram], text); break;
            case 1: dbToText(values[curProgram], text); break;
            case 2: hzToText(values[curProgram], text); break;
            case 3: msToText(values[curProgram], text); break;
            case 4: longToText(static_cast<std::int32_t>(values[curProgram]), text); break;
            default: break;
        }
    }
    // Passes its input to the first output, adding or writing it.
    void process(float** inputs, float** outputs, std::int32_t frames) override {
        for (std::int32_t i = 0; i < frames; ++i) outputs[0][i] += inputs[0][i];
    }
    void processReplacing(float** inputs, float** outputs, std::int32_t frames) override {
        for (std::int32_t i = 0; i < frames; ++i) outputs[0][i] = inputs[0][i];
    }
    float getVu() override { return vu; }
    void open() override { report(opened); }
    void close() override { report(closed); }
    void suspend() override { report(suspended); }
    void resume() override { report(resumed); }
    void sampleRateChanged() override { report(rateChanged); }

    // The value applied by the last program selection.
    float live = 0.0f;

private:
    void report(Event event) {
        if (audioMaster) audioMaster(&aeffect, audioMasterIdle, event, 0, nullptr, 0.0f);
    }

    float values[programCount] = {};
    float vu = 0.0f;
};

}  // namespace probe
