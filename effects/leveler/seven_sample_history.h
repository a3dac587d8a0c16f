// The last seven values pushed, oldest first; pushing drops the oldest. Summed
// from the oldest to the newest in double.
#pragma once

#include <algorithm>

class SevenSampleHistory {
public:
    void push(float value) {
        std::copy(entries + 1, entries + kLength, entries);
        entries[kLength - 1] = value;
    }
    double sum() const {
        double total = 0.0;
        for (float entry : entries) total += entry;
        return total;
    }
    void clear() { std::fill(entries, entries + kLength, 0.0f); }

private:
    static constexpr int kLength = 7;
    float entries[kLength] = {};
};
