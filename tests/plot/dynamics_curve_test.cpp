// The static curves and level steps the dynamics plots show: the peak limiter
// holds its output at the threshold whatever comes in above it, and passes
// what stays below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/plot/figure.h"
#include "tests/plot/plot_support.h"

namespace {

enum : std::int32_t { kAttack, kRelease, kThreshold, kRatio };

class LimiterCurve : public testing::TestWithParam<float> {};

TEST_P(LimiterCurve, FlatAboveTheThresholdAndUnityBelow) {
    // Default program: instantaneous attack and release, 20:1.
    auto plugin = plot_testing::prepared("peaklimiter", 44100.0, {{kThreshold, GetParam()}});
    const double thresholdDb = plot_testing::displayedNumber(*plugin, kThreshold);
    plot::MeasureSettings settings;
    settings.staticCurve = {-40.0, 10.0, 1.0, 0.2, 0.05};
    const plot::Figure figure = plot::measureFigure(*plugin, 44100.0, {plot::View::dynamics}, settings);
    ASSERT_TRUE(figure.dynamics);
    ASSERT_EQ(figure.dynamics->thresholdDb, thresholdDb);

    double lowestAbove = 1e9, highestAbove = -1e9, highestInput = -1e9;
    for (const plot::LevelPoint& p : figure.dynamics->curve) {
        if (p.inputDb < thresholdDb - 0.5) {
            EXPECT_NEAR(p.outputPeakDb, p.inputDb, 0.01) << p.inputDb << " dBFS in";
        } else if (p.inputDb > thresholdDb + 0.5) {
            // A peak L above the threshold T leaves at T + (L − T) / 20.
            EXPECT_NEAR(p.outputPeakDb, thresholdDb + (p.inputDb - thresholdDb) / 20.0, 0.02)
                << p.inputDb << " dBFS in";
            lowestAbove = std::min(lowestAbove, p.outputPeakDb);
            highestAbove = std::max(highestAbove, p.outputPeakDb);
            highestInput = p.inputDb;
        }
    }
    ASSERT_GT(highestInput, thresholdDb + 5.0);
    EXPECT_LT(highestAbove - lowestAbove, (highestInput - thresholdDb) / 20.0 + 0.02);
}

INSTANTIATE_TEST_SUITE_P(Plot, LimiterCurve, testing::Values(0.5f, 0.8f, 0.2f));  // −12.04, −1.94, −27.96 dB

TEST(LimiterStep, TheGainFollowsTheLevelAtOnceAndMatchesTheStaticCurve) {
    auto plugin = plot_testing::prepared("peaklimiter", 44100.0, {{kThreshold, 0.5f}});
    plot::MeasureSettings settings;
    settings.staticCurve = {-40.0, 10.0, 2.0, 0.2, 0.05};
    const plot::Figure figure = plot::measureFigure(*plugin, 44100.0, {plot::View::dynamics}, settings);
    ASSERT_TRUE(figure.dynamics);
    const plot::StepGain& step = figure.dynamics->step;
    EXPECT_LT(step.step.lowDb, -12.04);
    EXPECT_GT(step.step.highDb, -12.04);
    ASSERT_TRUE(step.attackSeconds);
    ASSERT_TRUE(step.releaseSeconds);
    EXPECT_LT(*step.attackSeconds, 0.001);  // within the first period of the tone
    EXPECT_LT(*step.releaseSeconds, 0.001);

    // The gain held while the tone is high is what the static curve gives that level.
    const auto high =
        std::find_if(figure.dynamics->curve.begin(), figure.dynamics->curve.end(),
                     [&](const plot::LevelPoint& p) { return std::fabs(p.inputDb - step.step.highDb) < 1e-9; });
    ASSERT_NE(high, figure.dynamics->curve.end());
    const auto during = std::upper_bound(step.seconds.begin(), step.seconds.end(), 0.5 * step.step.highSeconds);
    EXPECT_NEAR(step.gainDb[static_cast<std::size_t>(during - step.seconds.begin())], high->gainDb(), 0.01);
}

TEST(GateStep, OpensOnTheRiseAndClosesAsItsReleaseSettles) {
    // Gate at −37.33 dB, 1:100 below it; Release 1.0 settles 99 % in a second.
    auto plugin = plot_testing::prepared("noisegate", 44100.0, {{3, 1.0f}});
    const plot::StepGain step = plot::measureStepGain(*plugin, 44100.0, {-60.0, -20.0, 0.5, 0.5, 2.5}, 512);
    ASSERT_TRUE(step.attackSeconds);
    ASSERT_TRUE(step.releaseSeconds);
    EXPECT_LT(*step.attackSeconds, 0.02);
    EXPECT_GT(*step.releaseSeconds, 0.1);
    EXPECT_LT(*step.releaseSeconds, 1.5);
    EXPECT_NEAR(step.gainDb[static_cast<std::size_t>(std::upper_bound(step.seconds.begin(), step.seconds.end(), 0.25) -
                                                     step.seconds.begin())],
                0.0, 0.01);
}

}  // namespace
