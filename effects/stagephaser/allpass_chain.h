// The phaser's all-pass chain: eight first-order all-pass sections (swept_allpass.h) in
// series, all sharing one coefficient a per sample.
//
// State: each section's previous input and previous output (32-bit floats). The
// output of section n (1 to 8) is its previous output after the sample has run.
// Samples run through a Runner.
#pragma once

#include <array>

#include "dsp/finite_state.h"
#include "dsp/swept_allpass.h"

class AllpassChain {
public:
    static constexpr int kSections = 8;

    // Whether every section's state is a number: a NaN or an infinity, once in a
    // section, stays there and in everything fed back from it.
    bool holdsFiniteState() const {
        bool finite = true;
        for (const Section& s : sections) finite = finite && allFinite(s.previousInput, s.previousOutput);
        return finite;
    }
    void clear() { sections = {}; }

    // The chain held in locals for one processing call, so that the per-sample
    // loop keeps its state in registers rather than re-reading it after each output
    // store. Samples, coefficient and state are widened to double, which is exact
    // as each is a float; the state goes back into the chain when the runner goes
    // out of scope.
    class Runner {
    public:
        explicit Runner(AllpassChain& source) : chain(source) {
            for (int n = 0; n < kSections; ++n) {
                previousInput[n] = chain.sections[n].previousInput;
                previousOutput[n] = chain.sections[n].previousOutput;
            }
        }
        ~Runner() {
            for (int n = 0; n < kSections; ++n) {
                chain.sections[n].previousInput = static_cast<float>(previousInput[n]);
                chain.sections[n].previousOutput = static_cast<float>(previousOutput[n]);
            }
        }
        Runner(const Runner&) = delete;
        Runner& operator=(const Runner&) = delete;

        // Runs sections 1 to 4 on u, and 5 to 8 as well when kAllEight is set. With
        // only four running, section 8 takes over section 4's output, so that the
        // last output of the chain is always the one of section 8. u and a are
        // float values.
        template <bool kAllEight>
        void process(double u, double a) {
            double signal = u;
            for (int n = 0; n < 4; ++n) signal = section(n, signal, a);
            if constexpr (kAllEight) {
                for (int n = 4; n < kSections; ++n) signal = section(n, signal, a);
            } else {
                previousOutput[kSections - 1] = signal;
            }
        }

        // Output of section n, counted from 1.
        double output(int n) const { return previousOutput[n - 1]; }

        void clear() {
            for (int n = 0; n < kSections; ++n) {
                previousInput[n] = 0.0;
                previousOutput[n] = 0.0;
            }
        }

    private:
        double section(int n, double x, double a) {
            const double y = allpassOutput(x, a, previousInput[n], previousOutput[n]);
            previousInput[n] = x;
            previousOutput[n] = y;
            return y;
        }

        AllpassChain& chain;
        double previousInput[kSections];
        double previousOutput[kSections];
    };

private:
    friend class ChainPair;  // holds two chains side by side (chain_pair.h)

    struct Section {
        float previousInput = 0.0f;
        float previousOutput = 0.0f;
    };

    std::array<Section, kSections> sections{};
};
