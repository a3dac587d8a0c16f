// The choice a normalised control value v (0 to 1) selects among count choices:
// floor(count·v), with v = 1.0 taken as 0.999 so that full scale still selects the last
// choice. A value beyond 0..1 (or not a number) lands on the nearest end.
#pragma once

#include <cmath>

inline int choiceIndex(float v, int count) {
    const double position = v == 1.0f ? 0.999 : static_cast<double>(v);
    const double index = std::floor(count * position);
    if (!(index > 0.0)) return 0;
    return index >= count - 1 ? count - 1 : static_cast<int>(index);
}
