// The properties a plug-in of the later interface may give for a parameter
// (a switch, an integer range, steps, a category), read and put in words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/lib/plugin.h"

namespace opfx {

struct ParameterFacts {
    bool isSwitch = false;
    std::optional<std::pair<std::int32_t, std::int32_t>> integerRange;  // smallest and largest
    std::optional<float> step;  // float step; small and large below when given
    std::optional<float> smallStep;
    std::optional<float> largeStep;
    std::optional<std::int32_t> integerStep;
    std::optional<std::int32_t> largeIntegerStep;
    std::string label;       // the longer label, in UTF-8
    std::string shortLabel;
    std::optional<std::int32_t> displayIndex;
    std::string category;    // the category's label; empty without one
    bool canRamp = false;
};

// Nothing when the plug-in does not answer the query for the index.
std::optional<ParameterFacts> parameterFacts(host::Plugin& plugin, std::int32_t index);

// "switch; integer 0 to 3; category 'EQ'".
std::string factsText(const ParameterFacts& facts);

}  // namespace opfx
