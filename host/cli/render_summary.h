// The lines that close a render: how much audio, how fast, the output peak,
// and how many samples were beyond full scale, NaN or infinite.
#pragma once

#include <string>
#include <vector>

#include "host/cli/render_engine.h"

namespace opfx {

std::vector<std::string> summaryLines(const RenderReport& report);

// "312.4" times real time of the plug-in's own processing, or "-" when too
// quick to measure.
std::string speedText(const RenderReport& report);

// Whether the output holds NaN or infinite samples.
bool outputBroken(const RenderReport& report);

}  // namespace opfx
