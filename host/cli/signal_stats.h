// Level statistics of one channel: peak and RMS of the finite samples, and
// counts of samples beyond full scale, NaN and infinite.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace opfx {

class ChannelStats;
using SignalStats = std::vector<ChannelStats>;

class ChannelStats {
public:
    void add(const float* samples, std::int64_t count);
    // A block of `count` samples of every channel, channels[c] into stats[c].
    static void addEach(SignalStats& stats, const float* const* channels, std::int64_t count);

    float peak() const { return peakLevel; }
    float blockPeak() const { return lastBlockPeak; }  // of the finite samples of the last add
    double rms() const;
    std::int64_t clipped() const { return clippedCount; }  // |x| > 1
    std::int64_t nans() const { return nanCount; }
    std::int64_t infinities() const { return infinityCount; }

private:
    struct BlockLevels;  // what one block adds, while it is being taken
    template <int N>
    static void addSideBySide(ChannelStats* const* stats, const float* const* samples, std::int64_t count);
    void merge(const BlockLevels& levels, const float* samples, std::int64_t count);

    float peakLevel = 0.0f;
    float lastBlockPeak = 0.0f;
    double sumOfSquares = 0.0;
    std::int64_t finiteCount = 0;
    std::int64_t clippedCount = 0;
    std::int64_t nanCount = 0;
    std::int64_t infinityCount = 0;
};

float peakOf(const SignalStats& stats);
std::int64_t clippedIn(const SignalStats& stats);
std::int64_t nansIn(const SignalStats& stats);
std::int64_t infinitiesIn(const SignalStats& stats);

// A level in decibels relative to full scale, "-inf" for silence.
std::string decibels(double level);

}  // namespace opfx
