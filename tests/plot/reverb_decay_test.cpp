// The decay the reverb and echo plots show. The reverb's RevT is the time its
// combs take to fall 60 dB; with the comb damping and the input filter out of
// the way the measured decay of both outputs must come out at RevT.
#include <gtest/gtest.h>

#include <cmath>

#include "host/plot/figure.h"
#include "tests/plot/plot_support.h"

namespace {

using plot_testing::Settings;

enum : std::int32_t { kSize, kRevT, kLpCut, kHpDamp, kLpDamp };

struct DecayCase {
    double sampleRate;
    float revT;
    double longestSeconds;  // the measurement's cut
};

void PrintTo(const DecayCase& c, std::ostream* out) {
    *out << "RevT " << c.revT << " at " << c.sampleRate << " Hz, cut at " << c.longestSeconds << " s";
}

class ReverbDecay : public testing::TestWithParam<DecayCase> {};

TEST_P(ReverbDecay, DecayTimeIsRevT) {
    const DecayCase& c = GetParam();
    auto plugin = plot_testing::prepared("ambience", c.sampleRate,
                                         {{kLpCut, 1.0f}, {kHpDamp, 0.0f}, {kLpDamp, 0.0f}, {kRevT, c.revT}});
    const double revTSeconds = plot_testing::displayedNumber(*plugin, kRevT);
    plot::MeasureSettings settings;
    settings.decayLength.maximumSeconds = c.longestSeconds;
    const plot::Figure figure = plot::measureFigure(*plugin, c.sampleRate, {plot::View::decay}, settings);
    ASSERT_TRUE(figure.decay);
    const plot::DecayMeasurement& decay = *figure.decay;
    const bool cut = c.longestSeconds < 3.0 * revTSeconds;
    EXPECT_EQ(decay.response.cut, cut);
    ASSERT_EQ(decay.times.size(), 2u);
    for (std::size_t channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel == 0 ? "left" : "right");
        const auto& time = decay.times[channel];
        ASSERT_TRUE(time);
        EXPECT_EQ(time->extrapolated, cut);
        ASSERT_TRUE(time->fit);
        // The rate of the decay, whatever comes before it.
        EXPECT_NEAR(time->fit->secondsPer60Db(), revTSeconds, 0.05 * revTSeconds);
        // When it is 60 dB down: later by the combs' first loop and the
        // reflections that precede the tail, by less than a quarter second.
        EXPECT_GT(time->seconds, 0.97 * revTSeconds);
        EXPECT_LT(time->seconds, revTSeconds + 0.25);
    }
}

INSTANTIATE_TEST_SUITE_P(Plot, ReverbDecay,
                         testing::Values(DecayCase{44100.0, 0.15f, 30.0},   // 1.01 s
                                         DecayCase{44100.0, 0.25f, 30.0},   // 2.81 s
                                         DecayCase{48000.0, 0.2f, 30.0},    // 1.80 s
                                         DecayCase{44100.0, 0.25f, 1.5}));  // cut 35 dB down, extrapolated

TEST(EchoDecay, TheEchoesOfTheChainDieAwayAtTheirFeedback) {
    // fxchain's echo: 250 ms with 25 % feedback, each repeat 12 dB below the one
    // before, so 60 dB take five repeats.
    auto plugin = plot_testing::prepared("fxchain", 44100.0, {});
    const plot::Figure figure = plot::measureFigure(*plugin, 44100.0, {plot::View::decay});
    ASSERT_TRUE(figure.decay);
    EXPECT_FALSE(figure.decay->response.cut);
    for (const auto& time : figure.decay->times) {
        ASSERT_TRUE(time);
        ASSERT_TRUE(time->fit);
        EXPECT_NEAR(time->fit->secondsPer60Db(), 5 * 0.25, 0.15);
    }
}

}  // namespace
