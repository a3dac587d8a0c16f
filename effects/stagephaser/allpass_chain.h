// The phaser's own all-pass chain: eight first-order all-pass sections in series,
// each with the transfer function (a − z⁻¹) / (1 − a·z⁻¹), all sharing one
// coefficient a per sample.
//
// State: each section's previous input and previous output (32-bit floats). The
// output of section n (1 to 8) is its previous output after the sample has run.
// Samples run through a Runner.
#pragma once

#include <array>

#include "dsp/finite_state.h"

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

        // Runs the chain over n samples, u[m] with coefficient a[m], with its sections
        // skewed in time: at step t section k takes sample t − k, its input being
        // what section k − 1 gave one step earlier. Within a step the sections do
        // not wait for each other, where sample by sample each waits for the whole
        // chain before the next sample can start; every section sees the same
        // inputs and coefficients in the same order, so the results are the same
        // as process(). Leaves the output of section kTap (counted from 1) for
        // sample m in tap[m].
        template <bool kAllEight, int kTap>
        void processSkewed(const double* u, const double* a, double* tap, int n) {
            constexpr int kRunning = kAllEight ? kSections : 4;
            for (int t = 0; t < n + kRunning - 1; ++t) {
                if (t >= kRunning - 1 && t < n) skewedStep<kRunning, kTap, false>(t, u, a, tap, n);
                else skewedStep<kRunning, kTap, true>(t, u, a, tap, n);
            }
            if constexpr (!kAllEight) {
                if (n > 0) previousOutput[kSections - 1] = previousOutput[3];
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
        // One step of processSkewed; while the chain fills or drains, some of its
        // sections have no sample to take.
        template <int kRunning, int kTap, bool kPartial>
        void skewedStep(int t, const double* u, const double* a, double* tap, int n) {
            for (int k = kRunning - 1; k >= 0; --k) {
                const int m = t - k;
                if constexpr (kPartial) {
                    if (m < 0 || m >= n) continue;
                }
                const double y = section(k, k == 0 ? u[m] : previousOutput[k - 1], a[m]);
                if (k == kTap - 1) tap[m] = y;
            }
        }

        double section(int n, double x, double a) {
            const double y = static_cast<float>(a * (x + previousOutput[n]) - previousInput[n]);
            previousInput[n] = x;
            previousOutput[n] = y;
            return y;
        }

        AllpassChain& chain;
        double previousInput[kSections];
        double previousOutput[kSections];
    };

private:
    struct Section {
        float previousInput = 0.0f;
        float previousOutput = 0.0f;
    };

    std::array<Section, kSections> sections{};
};
