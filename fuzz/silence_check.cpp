// A burst of sound and then a long silence through every plug-in, with its
// factory program at 44.1 kHz: the output must end in exact zeros, because
// every recursive state and loop input of these effects snaps to zero once it
// falls to 1e-8 or below. Reports when each plug-in's output last left zero.
// (The per-sample cost over the silence is the benchmarks' business.)
//
//   opfx_silence_check [--seconds N] [plug-in files or folders...]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/plugin_folder.h"
#include "host/lib/audio_buffers.h"
#include "host/lib/plugin.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr std::int32_t kFrames = 512;
constexpr int kBurstBlocks = 86;  // one second

// Runs one block through the call the plug-in announces, on cleared outputs.
void runBlock(host::Plugin& plugin, host::AudioBuffers& input, host::AudioBuffers& output) {
    output.fill(0.0f);
    plugin.run(plugin.announcesReplacing() ? host::ProcessCall::replacing : host::ProcessCall::accumulating,
               input.pointers(), output.pointers(), kFrames);
}

// Seconds from the start of the silence to the last sample that was not exactly
// zero; negative when the last block still held one.
double silenceReached(host::Plugin& plugin, int silentBlocks, float& lastLevel) {
    host::AudioBuffers input(plugin.numInputs(), kFrames);
    host::AudioBuffers output(plugin.numOutputs(), kFrames);
    plugin.setSampleRate(kRate);
    plugin.resume();
    std::uint32_t state = 1;
    for (int block = 0; block < kBurstBlocks; ++block) {
        for (std::int32_t c = 0; c < input.channels(); ++c)
            for (float& sample : input.channel(c)) {
                state = state * 1664525u + 1013904223u;
                sample = 0.5f * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
            }
        runBlock(plugin, input, output);
    }
    input.fill(0.0f);
    long lastNonZero = -1;
    lastLevel = 0.0f;
    for (int block = 0; block < silentBlocks; ++block) {
        runBlock(plugin, input, output);
        for (std::int32_t c = 0; c < output.channels(); ++c)
            for (std::int32_t i = 0; i < kFrames; ++i)
                if (output.at(c, i) != 0.0f) {
                    lastNonZero = static_cast<long>(block) * kFrames + i;
                    lastLevel = std::fabs(output.at(c, i));
                }
    }
    if (lastNonZero >= static_cast<long>(silentBlocks - 1) * kFrames) return -1.0;
    return static_cast<double>(lastNonZero + 1) / kRate;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60.0;
    std::vector<std::string> places;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else places.push_back(argument);
    }
    const int silentBlocks = std::max(2, static_cast<int>(seconds * kRate / kFrames));
    int failures = 0;
    try {
        for (const auto& file : robustness::findPlugins(places, OPFX_PLUGIN_DIR)) {
            const auto plugin = host::Plugin::load(file.path);
            float lastLevel = 0.0f;
            const double reached = silenceReached(*plugin, silentBlocks, lastLevel);
            if (reached < 0.0) {
                std::printf("%s: output not exactly zero after %.0f s of silence (last |y| %g)\n", file.name.c_str(),
                            seconds, static_cast<double>(lastLevel));
                ++failures;
            } else {
                std::printf("%s: exact zeros from %.3f s into the silence\n", file.name.c_str(), reached);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "opfx-silence: %s\n", error.what());
        return 2;
    }
    return failures > 0 ? 1 : 0;
}
