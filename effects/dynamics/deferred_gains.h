// The samples of one stretch of a block whose gain needs the power of the gain law,
// noted while the envelope loop runs and worked off after it.
//
// The power is the one library call of a dynamics loop, and a call clobbers every
// floating-point register: made inside the envelope loop, it makes that loop save
// and restore its whole state around each call. Noted here instead, the envelope
// loop runs without calls and the powers run in a tight loop of their own. Each
// gain is computed exactly as in place, from the same base and exponent.
#pragma once

#include <cmath>
#include <cstdint>

namespace dynamics {

class DeferredGains {
public:
    // Samples per stretch: the envelope loop runs over at most this many before
    // the noted gains are worked off.
    static constexpr std::int32_t kStretch = 64;

    // Notes that the sample at frame needs the gain base^exponent.
    void note(std::int32_t frame, double base) {
        frames[count] = frame;
        bases[count] = base;
        ++count;
    }

    // Calls apply(frame, gain) for every noted sample in the order noted, with the
    // gain rounded to a float, and forgets them.
    template <typename Apply>
    void workOff(double exponent, Apply apply) {
        for (std::int32_t k = 0; k < count; ++k) apply(frames[k], static_cast<float>(std::pow(bases[k], exponent)));
        count = 0;
    }

private:
    std::int32_t count = 0;
    std::int32_t frames[kStretch];
    double bases[kStretch];
};

}  // namespace dynamics
