// The settings each plug-in's output is pinned at: its default program as loaded;
// the heavy settings the benchmarks measure with, which put every stage of its
// signal path to work (feedback on, filters in range, modulation and pre-delay
// active, equaliser bands away from their dead zone, dynamics driven past their
// thresholds); and, where the plug-in has output levels, the heavy setting with
// those levels away from unity.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace golden {

struct GoldenSetting {
    const char* plugin;  // deliverable name
    const char* label;   // part of the case name: letters, digits and underscores
    // Parameter index and normalised value, applied in this order after the
    // sample rate is set; empty for the default program.
    std::vector<std::pair<std::int32_t, float>> values;
};

std::span<const GoldenSetting> goldenSettings();

}  // namespace golden
