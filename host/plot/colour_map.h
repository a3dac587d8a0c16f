// The colours of a spectrogram: dark violet for quiet through red to pale
// yellow for loud, evenly brighter along the way so that levels read in grey
// print too.
#pragma once

#include <cstdint>

namespace plot {

// The colour for a position from 0 (quietest) to 1 (loudest), as 0xFFrrggbb.
std::uint32_t heatColour(double position);

}  // namespace plot
