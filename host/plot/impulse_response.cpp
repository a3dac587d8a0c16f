/*
 * Sends a single unit sample and then silence through the plug-in, chunk by chunk, and collects
 * what each output returns. Between chunks it compares the frames done with the end of the last
 * audible sound to decide whether to go on. The plug-in keeps its state from chunk to chunk, so
 * the pieces join into one response.
 */
#include "host/plot/impulse_response.h"

#include <algorithm>
#include <cmath>

#include "host/plot/plugin_signals.h"

namespace plot {
namespace {

constexpr std::size_t kChunkFrames = 8192;

std::size_t framesOf(double seconds, double sampleRate) {
    return static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * sampleRate));
}

}  // namespace

ImpulseResponse measureImpulseResponse(host::Plugin& plugin, double sampleRate, const ImpulseLength& length,
                                       std::int32_t blockFrames) {
    const std::size_t minimum = std::max<std::size_t>(framesOf(length.minimumSeconds, sampleRate), 1);
    const std::size_t maximum = std::max(framesOf(length.maximumSeconds, sampleRate), minimum);
    const std::size_t silent = framesOf(length.silentSeconds, sampleRate);

    ImpulseResponse response;
    response.sampleRate = sampleRate;
    response.channels.resize(static_cast<std::size_t>(std::max(plugin.numOutputs(), 0)));
    std::size_t done = 0;
    std::size_t audibleEnd = 0;  // one past the last frame above the silence level
    while (true) {
        // Tested before the maximum, so a silentSeconds of 0 ends at the minimum without marking
        // the response as cut.
        if (done >= minimum && done - audibleEnd >= silent) break;
        if (done >= maximum) {
            response.cut = true;
            break;
        }
        // The last chunk is shortened to end exactly at the maximum: of 72000 frames, 6464 remain
        // after eight full chunks.
        std::vector<float> input(std::min(kChunkFrames, maximum - done), 0.0f);
        if (done == 0) input[0] = 1.0f;
        const host::AudioBuffers output = runMono(plugin, input, blockFrames);
        for (std::int32_t c = 0; c < output.channels(); ++c) {
            const auto& samples = output.channel(c);
            auto& kept = response.channels[static_cast<std::size_t>(c)];
            kept.insert(kept.end(), samples.begin(), samples.end());
            // Searches from the end, so the first hit is this output's last audible sample; the
            // latest over all outputs counts.
            for (std::size_t i = samples.size(); i-- > 0;) {
                if (!(std::fabs(samples[i]) < kImpulseSilence)) {  // NaN counts as sound
                    audibleEnd = std::max(audibleEnd, done + i + 1);
                    break;
                }
            }
        }
        done += input.size();
    }
    return response;
}

}  // namespace plot
