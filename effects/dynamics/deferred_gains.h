// The samples of one stretch of a block whose gain needs the power of the gain law,
// noted while the envelope loop runs and worked off after it.
//
// The power is the one library call of a dynamics loop, and a call clobbers every
// floating-point register: made inside the envelope loop, it makes that loop save
// and restore its whole state around each call. Noted here instead, the envelope
// loop runs without calls and the powers run in a tight loop of their own. Each
// gain is the float of base^exponent, exactly as in place.
//
// An expander's power (exponent above 0) of a small base is below the smallest
// float, and its float is exactly 0: in silence the envelope comes to rest on the
// smallest float and every power underflows, which costs the library several times
// an ordinary power. Below the base whose power is 2^-160, a thousand times under
// half the smallest float and so beyond any rounding of the library's power, the
// gain is set to 0 without taking it.
#pragma once

#include <cstdint>

namespace dynamics {

// The gain law's exponent, ratio − 1, with the base below which its power is taken
// as 0; worked out in parameter handling, when the ratio changes.
struct GainPower {
    static GainPower ofRatio(float ratio);

    double exponent = 0.0;
    // 2^(-160 / exponent); 0.0, which no base is below, for an exponent of 0 or
    // below, or one so large that the rounding of this bound could matter.
    double zeroBelow = 0.0;
};

class DeferredGains {
public:
    // Samples per stretch: the envelope loop runs over at most this many before
    // the noted gains are worked off.
    static constexpr std::int32_t kStretch = 256;

    explicit DeferredGains(const GainPower& power) : exponent(power.exponent), zeroBelow(power.zeroBelow) {}

    // Notes that the sample at frame needs the gain base^exponent.
    void note(std::int32_t frame, double base) {
        frames[count] = frame;
        bases[count] = base;
        ++count;
    }

    // Calls apply(frame, gain) for every noted sample in the order noted, with the
    // gain rounded to a float, and forgets them.
    template <typename Apply>
    void workOff(Apply apply) {
        if (count == 0) return;
        computeGains();
        for (std::int32_t k = 0; k < count; ++k) apply(frames[k], gains[k]);
        count = 0;
    }

private:
    // Kept out of line, so that a caller saves its registers once around the whole
    // stretch's powers instead of around each one.
    void computeGains();

    const double exponent;
    const double zeroBelow;
    std::int32_t count = 0;
    std::int32_t frames[kStretch];
    double bases[kStretch];
    float gains[kStretch];
};

}  // namespace dynamics
