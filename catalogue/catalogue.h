// What hosts, benchmarks and tests know about each of our deliverables, as
// declared in effects/<name>/catalogue.cmake and generated into the build.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace catalogue {

enum class PlotView { frequencyResponse, decay, dynamics, spectrogram };

// A parameter by the name the plug-in reports ("Lo Cut"), or "NAME#K" for the
// K-th of several parameters of that name, counting from 1; a normalised value.
struct Setting {
    std::string_view parameter;
    float value;
};

struct HeavySetting {
    std::string_view label;     // "heavy", or a more telling name where one plug-in has two
    double goalNanoseconds;     // per frame at 44.1 kHz in 512-frame blocks; 0: no goal
    std::vector<Setting> values;
};

struct Entry {
    std::string_view deliverable;  // file name without .so
    std::string_view effect;       // what it is, in words
    char uniqueId[5];              // four characters
    std::int32_t inputs;
    std::int32_t outputs;
    double tailSeconds;            // how long its output may ring after the input stops
    std::vector<PlotView> plot;
    std::vector<HeavySetting> heavy;
    std::vector<Setting> showcase;  // what the demo plays and plots; empty: the default program
    std::string_view soxPeer;       // its nearest sox effect chain; empty: none
};

// Every entry, in deliverable order.
const std::vector<Entry>& entries();

// Null for a plug-in that is not ours. Deliverables that share a unique ID
// agree on everything a host looks up by it.
const Entry* byUniqueId(std::int32_t uniqueId);
const Entry* byDeliverable(std::string_view deliverable);

}  // namespace catalogue
