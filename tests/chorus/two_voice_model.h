// A reference model of the two-voice stereo effects (wide chorus, sweep flanger), written
// from their laws and per-sample steps, with the triangle sweep.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/chorus/chorus_reference.h"

namespace chorus_reference {

// Turns control values into gains, delays and filters and computes a stereo effect one sample at a
// time, for tests to compare with a plugin. apply() sends the same controls to the plugin, using
// the order of this enum as its parameter numbers. The left input runs through voice A and the
// right through voice B, and the pans then spread each voice over both outputs. Voices and sweep
// keep their state between process() calls, so the model must get the same input and suspends as
// the plugin, in the same order.
enum TwoVoiceIndex : std::int32_t {
    kDelayA, kDepthA, kDelayB, kDepthB, kRate, kPhaseSep, kFeedBack, kCutoff, kLoCut, kLfo, kPreDelay,
    kOutA, kPanA, kOutB, kPanB, kDryWet, kMaster
};

// There are no defaults: a field left out of an initializer becomes 0, not a factory value.
struct TwoVoiceControls {
    float delayA, depthA, delayB, depthB, rate, phaseSep, feedBack, cutoff, loCut, preDelay, outA, panA, outB, panB,
        dryWet, master;
};

// kLfo is not sent, so the plugin must already be on the triangle, the one shape the model has.
inline void apply(host::Plugin& plugin, const TwoVoiceControls& c) {
    const std::pair<std::int32_t, float> values[] = {
        {kDelayA, c.delayA},   {kDepthA, c.depthA}, {kDelayB, c.delayB}, {kDepthB, c.depthB},
        {kRate, c.rate},       {kPhaseSep, c.phaseSep}, {kFeedBack, c.feedBack}, {kCutoff, c.cutoff},
        {kLoCut, c.loCut},     {kPreDelay, c.preDelay}, {kOutA, c.outA}, {kPanA, c.panA},
        {kOutB, c.outB},       {kPanB, c.panB},     {kDryWet, c.dryWet}, {kMaster, c.master}};
    for (const auto& [index, value] : values) plugin.setParameter(index, value);
}

// What a loop input of 1e-8 or less does: the flanger leaves its low-pass and line alone;
// the wide chorus lets its low-pass decay on zero and stores zero in the line.
enum class NearSilence { skipsTheLoop, storesZero };

class TwoVoiceModel {
public:
    TwoVoiceModel(const TwoVoiceControls& c, double fullScaleMs, NearSilence silenceRule, float lfoHz, float fs = 44100.0f)
        : rule(silenceRule),
          feedback(feedbackGain(c.feedBack)),
          g(gain(c.master)),
          lfo(lfoHz, fs, static_cast<float>(359.0 * c.phaseSep)),
          a(c.delayA, c.depthA, fullScaleMs, c, fs),
          b(c.delayB, c.depthB, fullScaleMs, c, fs) {
        // g is applied here and again in process(), so the voices carry it squared and the dry
        // signal once.
        const double wet = static_cast<double>(g) * c.dryWet;
        dry = static_cast<float>(1.0 - c.dryWet);
        aL = static_cast<float>(wet * gain(c.outA) * (1.0 - c.panA));
        aR = static_cast<float>(wet * gain(c.outA) * c.panA);
        bL = static_cast<float>(wet * gain(c.outB) * (1.0 - c.panB));
        bR = static_cast<float>(wet * gain(c.outB) * c.panB);
    }

    host::AudioBuffers process(const host::AudioBuffers& input) {
        host::AudioBuffers out(2, input.frames());
        for (int n = 0; n < input.frames(); ++n) {
            const float xL = input.at(0, n);
            const float xR = input.at(1, n);
            // Voice B runs first so that shifted() is called before tick() on the shared
            // oscillator.
            const float yB = b.run(xR, lfo.shifted(), feedback, rule);
            const float yA = a.run(xL, lfo.tick(), feedback, rule);
            out.at(0, n) = static_cast<float>(g * (static_cast<double>(bL) * yB + static_cast<double>(aL) * yA +
                                                   static_cast<double>(dry) * xL));
            out.at(1, n) = static_cast<float>(g * (static_cast<double>(bR) * yB + static_cast<double>(aR) * yA +
                                                   static_cast<double>(dry) * xR));
        }
        return out;
    }

    // Mains off: lines, filters and voice outputs clear; the pre-delays only where asked.
    void suspend(bool clearsPreDelays) {
        a.suspend(clearsPreDelays);
        b.suspend(clearsPreDelays);
    }

    int baseDelayA() const { return a.baseDelay; }
    int baseDelayB() const { return b.baseDelay; }

private:
    struct Voice {
        // The two AtStart members copy filters that have not run yet, so each must stay declared
        // after its original.
        Voice(float delay, float depth, double fullScaleMs, const TwoVoiceControls& c, float fs)
            : baseDelay(samplesOf(fs, delayTimeMs(delay, fullScaleMs))),
              depthSamples(static_cast<float>(depth * static_cast<double>(baseDelay))),
              preDelay(samplesOf(fs, preDelayMs(c.preDelay))),
              loCut(Butterworth::highPass(loCutHz(c.loCut), fs)),
              loCutAtStart(loCut),
              lowPass(cutoffHz(c.cutoff), fs),
              lowPassAtStart(lowPass) {}

        // Pre-delay and Lo Cut are stepped for each sample, whatever the rule. The low-pass sits
        // inside the loop, so each repeat is filtered once more. When u is near silence,
        // skipsTheLoop freezes the line and returns 0, while storesZero keeps the line moving, so
        // sound already in it still comes out.
        float run(float x, float m, float feedback, NearSilence rule) {
            const float s = loCut(preDelay(x));
            const auto d = static_cast<float>(static_cast<double>(m) * depthSamples + baseDelay);
            const auto u = static_cast<float>(s + static_cast<double>(feedback) * y);
            if (!nearSilence(u)) y = line(lowPass(u), d);
            else if (rule == NearSilence::storesZero) {
                // The result is dropped; the call only lets the filter state decay.
                lowPass(0.0f);
                y = line(0.0f, d);
            } else y = 0.0f;
            return y;
        }

        void suspend(bool clearsPreDelays) {
            // Built anew with the same length, so the timing stays and only the held sound goes.
            if (clearsPreDelays) preDelay = Delay(preDelay.samples);
            loCut = loCutAtStart;
            lowPass = lowPassAtStart;
            line = SweptLine();
            y = 0.0f;
        }

        int baseDelay;
        float depthSamples;
        Delay preDelay;
        Butterworth loCut, loCutAtStart;
        OnePole lowPass, lowPassAtStart;
        SweptLine line;
        float y = 0.0f;
    };

    NearSilence rule;
    float feedback, g, dry, aL, aR, bL, bR;
    TriangleLfo lfo;
    Voice a, b;
};

}  // namespace chorus_reference
