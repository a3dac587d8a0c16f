/*
 * Prepares what the benchmarks feed to a plug-in: catalogue settings turned into parameter
 * indices, and a repeatable noise signal.
 */
#include "bench/bench_settings.h"

#include <random>

#include "catalogue/parameter_names.h"

namespace bench {

std::vector<HeavySetting> heavySettings(host::Plugin& plugin, const std::string& deliverable) {
    const catalogue::Entry* entry = catalogue::byDeliverable(deliverable);
    if (!entry) return {};
    std::vector<HeavySetting> settings;
    for (const catalogue::HeavySetting& heavy : entry->heavy)
        settings.push_back({std::string(heavy.label), catalogue::resolve(plugin, heavy.values)});
    return settings;
}

host::AudioBuffers testSignal(std::int32_t channels, std::int32_t frames) {
    host::AudioBuffers signal(channels, frames);
    // The fixed seed gives every instance and every run the same samples, so timings stay
    // comparable.
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    for (std::int32_t i = 0; i < frames; ++i) {
        // Frames 0 to 2047 are loud and 2048 to 4095 quiet, a factor of 100 or 40 dB apart.
        const float level = (i / 2048) % 2 == 0 ? 0.5f : 0.005f;
        for (std::int32_t c = 0; c < channels; ++c) signal.at(c, i) = level * spread(generator);
    }
    return signal;
}

}  // namespace bench
