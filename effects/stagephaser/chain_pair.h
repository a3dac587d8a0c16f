// Chains A and B of the Bi-Phase mode side by side: chain A in lane 0 and chain B in lane 1
// of pairs of doubles (dsp/double_lanes.h). Both chains take the same input each sample,
// each with its own coefficient, so every section of chain B rides along in the same
// instruction as its twin in chain A, doing exactly what AllpassChain::Runner does to each
// chain alone, in the same order and precision. The chains' state is held in the pairs for
// one processing call, as a local that stays in registers, and then handed back.
#pragma once

#include "dsp/double_lanes.h"
#include "effects/stagephaser/allpass_chain.h"

class ChainPair {
public:
    static constexpr int kSections = AllpassChain::kSections;

    ChainPair(const AllpassChain& a, const AllpassChain& b) {
        for (int n = 0; n < kSections; ++n) {
            previousInput[n] = DoublePair{a.sections[n].previousInput, b.sections[n].previousInput};
            previousOutput[n] = DoublePair{a.sections[n].previousOutput, b.sections[n].previousOutput};
        }
    }

    // Hands each lane's state back to its chain.
    void storeInto(AllpassChain& a, AllpassChain& b) const {
        for (int n = 0; n < kSections; ++n) {
            a.sections[n].previousInput = static_cast<float>(previousInput[n][0]);
            a.sections[n].previousOutput = static_cast<float>(previousOutput[n][0]);
            b.sections[n].previousInput = static_cast<float>(previousInput[n][1]);
            b.sections[n].previousOutput = static_cast<float>(previousOutput[n][1]);
        }
    }

    // The coefficients of two sweep positions ω, one per lane (allpassCoefficientOf).
    static DoublePair coefficientsOf(float omegaA, float omegaB) {
        const DoublePair omega{omegaA, omegaB};
        return roundedToFloat((1.0 - omega) / (1.0 + omega));
    }

    // Runs both chains on u, each lane with its own coefficient, as
    // AllpassChain::Runner::process does.
    template <bool kAllEight>
    void process(double u, DoublePair coefficients) {
        DoublePair signal{u, u};
        for (int n = 0; n < 4; ++n) signal = section(n, signal, coefficients);
        if constexpr (kAllEight) {
            for (int n = 4; n < kSections; ++n) signal = section(n, signal, coefficients);
        } else {
            previousOutput[kSections - 1] = signal;
        }
    }

    // Outputs of section n, counted from 1, of both chains.
    DoublePair outputs(int n) const { return previousOutput[n - 1]; }
    double outputA(int n) const { return previousOutput[n - 1][0]; }

    void clear() {
        for (int n = 0; n < kSections; ++n) {
            previousInput[n] = DoublePair{};
            previousOutput[n] = DoublePair{};
        }
    }

private:
    DoublePair section(int n, DoublePair x, DoublePair coefficients) {
        const DoublePair y = roundedToFloat(coefficients * (x + previousOutput[n]) - previousInput[n]);
        previousInput[n] = x;
        previousOutput[n] = y;
        return y;
    }

    DoublePair previousInput[kSections];
    DoublePair previousOutput[kSections];
};
