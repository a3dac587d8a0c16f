#include "bench/bench_settings.h"

#include <map>
#include <random>

namespace bench {

std::vector<HeavySetting> heavySettings(const std::string& deliverable) {
    // Feedback on for every delay, filters inside their working range (not
    // bypassed), pre-delays and modulation active, every equaliser band away from
    // its dead zone, dynamics driven above their thresholds.
    static const std::map<std::string, std::vector<HeavySetting>> table = {
        {"simplechorus", {{"heavy", {{0, 0.5f}, {1, 0.9f}, {2, 0.5f}, {3, 0.9f}, {4, 0.5f}, {5, 0.2f}, {7, 0.5f},
                                     {9, 0.5f}}}}},
        {"widechorus", {{"heavy", {{6, 0.9f}, {7, 0.5f}, {8, 0.2f}, {10, 0.5f}, {15, 0.5f}}}}},
        {"splitchorus", {{"heavy", {{6, 0.5f}, {7, 0.5f}, {8, 0.2f}, {9, 0.9f}, {11, 0.5f}, {16, 0.5f}}}}},
        {"sweepflanger", {{"heavy", {{6, 0.9f}, {7, 0.5f}, {8, 0.2f}, {10, 0.3f}, {15, 0.5f}}}}},
        {"flutterecho", {{"heavy", {{0, 0.6f}, {1, 0.7f}, {2, 0.8f}, {3, 0.5f}, {5, 0.5f}, {6, 0.1f}, {7, 0.5f}}}}},
        {"fxchain", {{"heavy", {{0, 1.0f}, {1, 0.5f}, {2, 0.8f}, {3, 0.5f}, {4, 0.3f}, {5, 0.6f}, {6, 0.5f},
                                {7, 0.8f}, {8, 1.0f}, {9, 0.5f}, {10, 0.5f}, {11, 0.3f}, {12, 0.7f}}}}},
        {"ambience", {{"heavy", {{0, 1.0f}, {1, 0.5f}, {2, 0.5f}, {3, 0.5f}, {4, 0.5f}, {5, 0.8f}, {6, 0.5f},
                                 {7, 0.7f}, {8, 0.7f}, {9, 0.5f}, {10, 0.5f}}}}},
        {"stagephaser", {{"4-stage", {{3, 0.8f}, {4, 0.7f}, {5, 0.3f}, {6, 0.5f}, {7, 0.25f}}},
                         {"8-stage-biphase", {{3, 0.8f}, {4, 0.7f}, {5, 0.3f}, {6, 1.0f}, {7, 1.0f}}}}},
        {"paraeq", {{"heavy", {{1, 0.8f}, {4, 0.2f}, {6, 0.8f}, {8, 0.5f}, {9, 0.2f}, {11, 0.5f}, {12, 0.5f}}}}},
        {"graphiceq", {{"heavy", {{0, 0.8f}, {1, 0.2f}, {2, 0.8f}, {3, 0.2f}, {4, 0.8f}, {5, 0.2f}, {6, 0.8f},
                                  {7, 0.5f}}}}},
        {"toneeq", {{"heavy", {{1, 0.8f}, {3, 0.8f}, {4, 0.2f}, {5, 0.5f}}}}},
        {"leveler", {{"heavy", {{0, 0.5f}, {1, 0.5f}, {2, 0.3f}, {3, 0.8f}}}}},
        {"noisegate", {{"heavy", {{0, 0.5f}, {1, 0.5f}, {2, 0.2f}, {3, 0.5f}}}}},
        {"peaklimiter", {{"heavy", {{0, 0.2f}, {1, 0.5f}, {2, 0.3f}, {3, 1.0f}}}}},
    };
    const auto found = table.find(deliverable);
    return found == table.end() ? std::vector<HeavySetting>{} : found->second;
}

host::AudioBuffers testSignal(std::int32_t channels, std::int32_t frames) {
    host::AudioBuffers signal(channels, frames);
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    for (std::int32_t i = 0; i < frames; ++i) {
        const float level = (i / 2048) % 2 == 0 ? 0.5f : 0.005f;
        for (std::int32_t c = 0; c < channels; ++c) signal.at(c, i) = level * spread(generator);
    }
    return signal;
}

}  // namespace bench
