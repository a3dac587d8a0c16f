// What a host can throw at the three equalisers: NaN or infinite input, any value on
// any parameter, sample rates far below the bands' frequencies. Whatever it was, the
// output of the blocks after it is finite and bounded again.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/eq/eq_measure.h"
#include "tests/support/plugin_fixture.h"

namespace {

using eq_testing::finiteAndBounded;
using eq_testing::processed;
using testing_support::openPlugin;

struct Equaliser {
    const char* name;
    std::vector<int> gainIndices;
};

const Equaliser kEqualisers[] = {
    {"paraeq", {1, 4, 6, 9}},
    {"graphiceq", {0, 1, 2, 3, 4, 5, 6}},
    {"toneeq", {1, 3, 4}},
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Seven bands at +15 dB and the master at 2 stay far below this; a band gone
// unstable does not.
constexpr float kBound = 1e6f;

std::vector<float> noiseSignal(int frames) { return testing_support::noise(1, frames, 5).channel(0); }

// Every band switched on, at +9 dB.
std::unique_ptr<host::Plugin> withEveryBandActive(const Equaliser& eq) {
    auto plugin = openPlugin(eq.name);
    for (int index : eq.gainIndices) plugin->setParameter(index, 0.8f);
    return plugin;
}

TEST(EqRecovery, NonFiniteInputIsForgottenByTheNextBlock) {
    for (const Equaliser& eq : kEqualisers)
        for (float bad : {kNaN, kInfinity, -kInfinity}) {
            SCOPED_TRACE(testing::Message() << eq.name << " input " << bad);
            auto plugin = withEveryBandActive(eq);
            std::vector<float> block = noiseSignal(512);
            block[100] = bad;
            processed(*plugin, block);
            EXPECT_TRUE(finiteAndBounded(processed(*plugin, noiseSignal(4096)), kBound));
        }
}

// A value far outside 0 to 1 on any parameter may make the blocks it governs
// non-finite; once the host sends a sane value again, the output is finite.
TEST(EqRecovery, HostileParameterValuesLeaveNoLostState) {
    for (const Equaliser& eq : kEqualisers) {
        auto plugin = withEveryBandActive(eq);
        for (int index = 0; index < plugin->numParams(); ++index)
            for (float hostile : {kNaN, kInfinity, -kInfinity, -1.0f, 2.0f, 1e30f}) {
                SCOPED_TRACE(testing::Message() << eq.name << " parameter " << index << " at " << hostile);
                const float sane = plugin->parameter(index);
                plugin->setParameter(index, hostile);
                processed(*plugin, noiseSignal(512));
                plugin->setParameter(index, sane);
                EXPECT_TRUE(finiteAndBounded(processed(*plugin, noiseSignal(2048)), kBound));
            }
    }
}

// Far below the bands' frequencies every band is designed at 0.45 × the rate or
// between half the rate and the rate; every setting still gives a stable section.
TEST(EqRecovery, LowSampleRatesGiveFiniteOutputAtEveryExtreme) {
    for (const Equaliser& eq : kEqualisers)
        for (float rate : {1.0f, 1000.0f, 6000.0f})
            for (float v : {0.0f, 1.0f}) {
                SCOPED_TRACE(testing::Message() << eq.name << " at " << rate << " Hz, every parameter " << v);
                auto plugin = openPlugin(eq.name);
                plugin->setSampleRate(rate);
                for (int index = 0; index < plugin->numParams(); ++index) plugin->setParameter(index, v);
                EXPECT_TRUE(finiteAndBounded(processed(*plugin, noiseSignal(8192)), kBound));
            }
}

}  // namespace
