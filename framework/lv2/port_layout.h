// The ports of our LV2 plug-ins, in index order: the effect's audio inputs, its audio
// outputs, then one control input per parameter, in parameter order.
#pragma once

#include <cstdint>

namespace lv2face {

struct PortLayout {
    std::int32_t inputs;
    std::int32_t outputs;
    std::int32_t parameters;

    std::uint32_t firstOutput() const { return static_cast<std::uint32_t>(inputs); }
    std::uint32_t firstControl() const { return static_cast<std::uint32_t>(inputs + outputs); }
    std::uint32_t count() const { return static_cast<std::uint32_t>(inputs + outputs + parameters); }
};

}  // namespace lv2face
