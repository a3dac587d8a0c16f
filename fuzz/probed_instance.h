// One plug-in instance at one sample rate as the poison check drives it: set up
// as a host sets it up (sample rate, block size, power on) and fed -6 dBFS noise
// in blocks, clean or with one NaN, one +Inf and one -Inf sample in every input
// channel. Answers whether the output stayed finite and how loud it got.
#pragma once

#include <cstdint>
#include <memory>

#include "fuzz/audio_probe.h"
#include "host/lib/audio_buffers.h"
#include "host/lib/plugin.h"

namespace robustness {

// How a run of blocks came out. A block is normal when every sample is finite
// and its peak is at most +40 dBFS.
struct RunLevel {
    bool allFinite = true;  // every block
    bool allNormal = true;
    bool lastNormal = true;  // the last block
    float peak = 0.0f;       // of the finite samples
};

class ProbedInstance {
public:
    static constexpr std::int32_t kFrames = 512;

    ProbedInstance(std::shared_ptr<host::PluginLibrary> library, float rate);

    host::Plugin& plugin() { return *instance; }
    float rate() const { return sampleRate; }

    // Closes the instance and starts over with a new one, set up the same way.
    void renew();

    RunLevel run(int blocks);
    RunLevel runPoisoned();
    void suspendAndResume();

private:
    RunLevel runBlocks(int blocks, bool poisoned);

    std::shared_ptr<host::PluginLibrary> library;
    float sampleRate;
    std::unique_ptr<host::Plugin> instance;
    host::AudioBuffers input;
    host::AudioBuffers output;
    NoiseSource noise{3};
};

}  // namespace robustness
