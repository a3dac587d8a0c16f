// The phaser's own all-pass chain: eight first-order all-pass sections in series,
// each with the transfer function (a − z⁻¹) / (1 − a·z⁻¹), all sharing one
// coefficient a per sample.
//
// State: each section's previous input and previous output (32-bit floats). The
// output of section n (1 to 8) is its previous output after the sample has run.
#pragma once

#include <array>

struct AllpassSection {
    float previousInput = 0.0f;
    float previousOutput = 0.0f;

    float process(float x, float a) {
        const float y = static_cast<float>(static_cast<double>(a) * (static_cast<double>(x) + previousOutput) -
                                           previousInput);
        previousInput = x;
        previousOutput = y;
        return y;
    }
};

class AllpassChain {
public:
    static constexpr int kSections = 8;

    // Runs sections 1 to 4 on u, and 5 to 8 as well when allEight is set. With
    // only four running, section 8 takes over section 4's output, so that the
    // last output of the chain is always the one of section 8.
    void process(float u, float a, bool allEight) {
        float signal = u;
        for (int n = 0; n < 4; ++n) signal = sections[n].process(signal, a);
        if (allEight) {
            for (int n = 4; n < kSections; ++n) signal = sections[n].process(signal, a);
        } else {
            sections[kSections - 1].previousOutput = signal;
        }
    }

    // Output of section n, counted from 1.
    float output(int n) const { return sections[n - 1].previousOutput; }

    void clear() { sections = {}; }

private:
    std::array<AllpassSection, kSections> sections{};
};
