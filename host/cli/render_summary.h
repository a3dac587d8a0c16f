// The lines that close a render: how much audio, how fast, the output peak,
// how many samples were NaN or infinite, and for an integer output how many
// were clamped to its range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host/cli/render_engine.h"

namespace opfx {

std::vector<std::string> summaryLines(const RenderReport& report, std::optional<std::int64_t> clipped);

// The same numbers for --json, unrounded, with the levels of every channel,
// in the shape kSummaryJsonShape gives.
extern const char* const kSummaryJsonShape;
nlohmann::ordered_json summaryJson(const RenderReport& report, std::optional<std::int64_t> clipped);

// "312.4" times real time of the plug-in's own processing, or "-" when too
// quick to measure.
std::string speedText(const RenderReport& report);

// Whether the output holds NaN or infinite samples.
bool outputBroken(const RenderReport& report);

}  // namespace opfx
