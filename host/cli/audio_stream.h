// Interleaved audio flowing in blocks: where a render reads from (a file or a
// signal in memory) and where it writes to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace opfx {

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    virtual std::int64_t frames() const = 0;  // the whole length
    // Fills up to `count` frames; answers how many, 0 at the end.
    virtual std::int64_t read(float* interleaved, std::int64_t count) = 0;
};

class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void write(const float* interleaved, std::int64_t count) = 0;
};

// Takes audio and keeps none of it.
class NullSink : public AudioSink {
public:
    void write(const float*, std::int64_t) override {}
};

// A signal held in memory, read from the start.
class MemorySource : public AudioSource {
public:
    MemorySource(std::vector<float> interleavedIn, int channelsIn, int sampleRateIn)
        : samples(std::move(interleavedIn)), channelCount(channelsIn), rate(sampleRateIn) {}

    int channels() const override { return channelCount; }
    int sampleRate() const override { return rate; }
    std::int64_t frames() const override { return static_cast<std::int64_t>(samples.size()) / channelCount; }
    std::int64_t read(float* interleaved, std::int64_t count) override {
        const std::int64_t n = std::min(count, frames() - position);
        std::copy_n(samples.begin() + position * channelCount, n * channelCount, interleaved);
        position += n;
        return n;
    }

private:
    std::vector<float> samples;
    int channelCount;
    int rate;
    std::int64_t position = 0;
};

}  // namespace opfx
