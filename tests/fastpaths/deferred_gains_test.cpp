// The gain law's powers worked off after the envelope loop (DeferredGains) against each
// power taken in place: gain = float(base^exponent) for every noted sample, in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "effects/dynamics/deferred_gains.h"
#include "tests/fastpaths/same_bits.h"

namespace {

using dynamics::DeferredGains;
using dynamics::GainPower;
using fastpaths::sameBits;

struct Noted {
    std::int32_t frame;
    double base;
};

struct Applied {
    std::int32_t frame;
    float gain;
};

float inPlaceGain(double base, double exponent) { return static_cast<float>(std::pow(base, exponent)); }

// Bases an envelope over a threshold gives: from far below the smallest float to loud.
std::vector<double> drawnBases(fastpaths::Random& random, int count) {
    std::vector<double> bases;
    for (int k = 0; k < count; ++k) bases.push_back(std::pow(2.0, random.uniform(-1070.0, 12.0)));
    return bases;
}

// Bases whose power lies about 2^-p: through the float range, across the rounding to the
// smallest float and to the bound where the power is not taken, and far below it.
std::vector<double> basesAroundTheBound(double exponent) {
    std::vector<double> bases;
    if (!(exponent > 0.0) || std::isinf(exponent)) return bases;
    for (double p : {-10.0, 0.0, 20.0, 60.0, 61.0, 100.0, 126.0, 140.0, 149.0, 149.5, 150.0, 150.5, 151.0, 159.0,
                     159.9, 160.0, 160.1, 161.0, 200.0, 1000.0}) {
        const double base = std::pow(2.0, -p / exponent);
        bases.push_back(base);
        bases.push_back(std::nextafter(base, 0.0));
        bases.push_back(std::nextafter(base, 1.0));
    }
    return bases;
}

// The envelope's rest and the edges every law must take in place.
const double kEdgeBases[] = {0.0,
                             std::numeric_limits<double>::denorm_min(),
                             static_cast<double>(std::numeric_limits<float>::denorm_min()),
                             static_cast<double>(std::numeric_limits<float>::min()),
                             0.5,
                             1.0,
                             2.0,
                             1e30};

// The ratios of the three effects' laws: compressor (below 1), none (1), expander
// (above 1), and expanders so steep that their bound is not used.
const float kRatios[] = {0.01f, 0.25f, 0.5f, 0.999f, 1.0f, 1.001f, 1.5f, 2.0f, 4.0f, 10.0f, 30.0f, 100.0f, 1e4f,
                         1000001.0f, 1000002.0f, 1e7f, std::numeric_limits<float>::infinity()};

// Works the bases off in stretches of at most kStretch, one object per stretch as the
// effects do, and compares each gain and its frame with the power taken in place.
void checkStretches(const GainPower& power, const std::vector<double>& bases, std::int32_t stretch,
                    fastpaths::Random& random) {
    std::size_t next = 0;
    std::int32_t frame = 0;
    while (next < bases.size()) {
        DeferredGains gains(power);
        std::vector<Noted> noted;
        for (std::int32_t k = 0; k < stretch && next < bases.size(); ++k) {
            frame += random.integer(1, 3);  // frames in between need no power
            gains.note(frame, bases[next]);
            noted.push_back({frame, bases[next]});
            ++next;
        }
        std::vector<Applied> applied;
        gains.workOff([&](std::int32_t at, float gain) { applied.push_back({at, gain}); });
        ASSERT_EQ(applied.size(), noted.size());
        for (std::size_t k = 0; k < noted.size(); ++k) {
            ASSERT_EQ(noted[k].frame, applied[k].frame);
            ASSERT_TRUE(sameBits(inPlaceGain(noted[k].base, power.exponent), applied[k].gain))
                << "base " << noted[k].base;
        }
        // Worked off: a second call has nothing left to apply.
        gains.workOff([&](std::int32_t, float) { ADD_FAILURE() << "a gain applied twice"; });
    }
}

TEST(DeferredGains, GainsMatchThePowerTakenInPlace) {
    fastpaths::Random random(31);
    for (float ratio : kRatios) {
        SCOPED_TRACE(::testing::Message() << "ratio " << ratio);
        const GainPower power = GainPower::ofRatio(ratio);
        std::vector<double> bases = drawnBases(random, 600);
        const std::vector<double> bound = basesAroundTheBound(power.exponent);
        bases.insert(bases.end(), bound.begin(), bound.end());
        bases.insert(bases.end(), std::begin(kEdgeBases), std::end(kEdgeBases));
        for (std::int32_t stretch : {1, 2, 7, DeferredGains::kStretch}) checkStretches(power, bases, stretch, random);
    }
}

// An expander's gain of a base below its bound is set to 0 without the power; the power
// there would also give 0. Powers down to the smallest float are still taken.
TEST(DeferredGains, ExpanderGainsAreZeroOnlyWhereThePowerUnderflows) {
    const struct {
        float ratio;
        double powerExponent;  // the base is 2^(powerExponent / exponent)
        bool zero;
    } cases[] = {
        {2.0f, -100.0, false}, {2.0f, -149.0, false}, {2.0f, -159.0, true}, {2.0f, -170.0, true},
        {11.0f, -61.0, false}, {11.0f, -148.0, false}, {11.0f, -161.0, true}, {1.25f, -120.0, false},
    };
    for (const auto& c : cases) {
        const GainPower power = GainPower::ofRatio(c.ratio);
        const double base = std::pow(2.0, c.powerExponent / power.exponent);
        DeferredGains gains(power);
        gains.note(0, base);
        gains.workOff([&](std::int32_t, float gain) {
            EXPECT_EQ(gain == 0.0f, c.zero) << "ratio " << c.ratio << ", power 2^" << c.powerExponent;
            EXPECT_TRUE(sameBits(inPlaceGain(base, power.exponent), gain));
        });
    }
}

}  // namespace
