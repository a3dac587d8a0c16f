// The last seven values pushed, oldest first; pushing drops the oldest. Summed
// from the oldest to the newest in double. Values are pushed and summed through a
// Window.
#pragma once

#include <algorithm>

#include "dsp/finite_state.h"

class SevenSampleHistory {
    static constexpr int kLength = 7;

public:
    // The history held in locals for a stretch of samples, so that a per-sample
    // loop keeps it in registers instead of shifting it through memory. The values
    // are widened to double, which is exact as each is a float; they go back into
    // the history when the window goes out of scope.
    class Window {
    public:
        explicit Window(SevenSampleHistory& source) : history(source) {
            for (int k = 0; k < kLength; ++k) entries[k] = history.entries[k];
        }
        ~Window() {
            for (int k = 0; k < kLength; ++k) history.entries[k] = static_cast<float>(entries[k]);
        }
        Window(const Window&) = delete;
        Window& operator=(const Window&) = delete;

        void push(float value) {
            for (int k = 0; k < kLength - 1; ++k) entries[k] = entries[k + 1];
            entries[kLength - 1] = value;
        }
        double sum() const {
            double total = 0.0;
            for (double entry : entries) total += entry;
            return total;
        }

    private:
        SevenSampleHistory& history;
        double entries[kLength];
    };

    void clear() { std::fill(entries, entries + kLength, 0.0f); }
    bool holdsFiniteValues() const { return allSamplesFinite(entries, kLength); }

private:
    float entries[kLength] = {};
};
