// The skeleton of an equaliser: a mono effect that runs replacing and in mono, with 32
// programs of its record (first framework build), its EqBand sections and a master gain.
// Suspend zeroes the state of every band and a sample-rate change passes the rate to every
// band (the program selection that follows redesigns them); the bands' state otherwise
// runs on across blocks and parameter and program changes, but a block that leaves any of
// it non-finite clears every band. The effect supplies its table, its applyParameter and
// its loop, `filterBlock<Output>(in, out, sampleFrames)` over input and output channel 0
// (a friend where it is private), and selects program 0 at the end of its constructor,
// once its own settings exist.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "effects/eq/eq_band.h"
#include "framework/declared_effect.h"
#include "framework/output_mode.h"

template <typename Effect, typename Program, std::size_t kBandCount>
class EqEffect : public OneLoopEffect<EqEffect<Effect, Program, kBandCount>, DeclaredEffect<Program>> {
    using Base = OneLoopEffect<EqEffect, DeclaredEffect<Program>>;

public:
    static constexpr std::int32_t kProgramCount = 32;
    using Declaration = typename DeclaredEffect<Program>::Declaration;

    EqEffect(audioMasterCallback host, std::int32_t uniqueId, std::span<const Declaration> table,
             std::span<const std::int32_t> order, const Program& factory)
        : Base(host, kProgramCount, table, order, factory, FrameworkBuild::first) {
        this->setNumInputs(1);
        this->setNumOutputs(1);
        this->setUniqueId(uniqueId);
        this->setCanReplacing(true);
        this->setCanMono(true);
    }

    void suspend() override { clearBands(); }

    void sampleRateChanged() override {
        const float rate = this->getSampleRate();
        for (EqBand& band : bands) band.setSampleRate(rate);
    }

protected:
    std::array<EqBand, kBandCount> bands;
    float masterGain = 0.0f;

private:
    friend Base;
    template <typename Output>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames) {
        static_cast<Effect*>(this)->template filterBlock<Output>(inputs[0], outputs[0], sampleFrames);
        clearLostState();
    }

    // NaN or infinite input, or a setting far outside its range, leaves a band's history
    // non-finite, which it never leaves by itself: the bands then start again from silence.
    void clearLostState() {
        const auto finite = [](const EqBand& band) { return band.holdsFiniteState(); };
        if (!std::all_of(bands.begin(), bands.end(), finite)) clearBands();
    }

    void clearBands() {
        for (EqBand& band : bands) band.clear();
    }
};
