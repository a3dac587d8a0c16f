// The magnitude response the equaliser plots show, measured from each
// equaliser's impulse response: at a band's centre it is the gain the band's
// display shows, and the band is marked where its display puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/plot/figure.h"
#include "tests/plot/plot_support.h"

namespace {

using plot_testing::Settings;

struct BandCase {
    const char* plugin;
    double sampleRate;
    Settings settings;
    std::int32_t gainIndex;
    std::int32_t centreIndex;
    bool centreInLabel;  // the graphic equaliser labels each gain with its band's frequency
};

void PrintTo(const BandCase& c, std::ostream* out) {
    *out << c.plugin << " gain " << c.gainIndex << " at " << c.sampleRate << " Hz";
}

class EqualiserBandCentre : public testing::TestWithParam<BandCase> {};

TEST_P(EqualiserBandCentre, MeasuredGainAtTheCentreIsTheDisplayedGain) {
    const BandCase& c = GetParam();
    auto plugin = plot_testing::prepared(c.plugin, c.sampleRate, c.settings);
    const double gainDb = plot_testing::displayedNumber(*plugin, c.gainIndex);
    const double centreHz = c.centreInLabel ? plot::numberIn(plugin->parameterLabel(c.centreIndex)).value_or(0.0)
                                            : plot_testing::displayedNumber(*plugin, c.centreIndex);
    ASSERT_GT(std::fabs(gainDb), 1.0) << "the case must set a gain";

    const plot::Figure figure = plot::measureFigure(*plugin, c.sampleRate, {plot::View::frequencyResponse});
    ASSERT_TRUE(figure.frequency);
    ASSERT_EQ(figure.frequency->channels.size(), 1u);
    const plot::MagnitudeResponse& response = figure.frequency->channels[0];
    EXPECT_NEAR(response.at(centreHz), gainDb, 0.1) << "at " << centreHz << " Hz";
    EXPECT_NEAR(response.at(20.0 * centreHz > 0.45 * c.sampleRate ? centreHz / 64.0 : centreHz * 16.0), 0.0, 0.5)
        << "far from the band";

    bool marked = false;
    for (const auto& band : figure.frequency->bands) marked = marked || std::fabs(band.hz - centreHz) < 0.01;
    EXPECT_TRUE(marked) << "no band marked at " << centreHz << " Hz";
}

// Parameter indices: paraeq 0-2 Mid frequency, gain, width; 3-5 Mid2; toneeq 0-2
// Mid; graphiceq 0-6 band gains at 80 Hz × 2^k.
INSTANTIATE_TEST_SUITE_P(
    Plot, EqualiserBandCentre,
    testing::Values(BandCase{"paraeq", 44100.0, {{1, 0.8f}}, 1, 0, false},                        // +9 dB at 1087.5 Hz
                    BandCase{"paraeq", 44100.0, {{0, 0.3f}, {1, 0.1f}, {2, 0.0f}}, 1, 0, false},  // −12 dB, 0.1 octave
                    BandCase{"paraeq", 48000.0, {{3, 0.9f}, {4, 1.0f}}, 4, 3, false},             // +15 dB at 5859 Hz
                    BandCase{"graphiceq", 44100.0, {{0, 1.0f}}, 0, 0, true},                      // +15 dB at 80 Hz
                    BandCase{"graphiceq", 44100.0, {{3, 0.7f}}, 3, 3, true},                      // +6 dB at 640 Hz
                    BandCase{"graphiceq", 96000.0, {{6, 0.0f}}, 6, 6, true},                      // −15 dB at 5120 Hz
                    BandCase{"toneeq", 44100.0, {{0, 0.8f}, {1, 0.25f}}, 1, 0, false}));  // −7.5 dB at 4145 Hz

TEST(EqualiserResponse, MasterGainShiftsTheWholeResponse) {
    // Master at 1.0 doubles the output: +6.02 dB everywhere while the bands are off.
    auto plugin = plot_testing::prepared("toneeq", 44100.0, {{5, 1.0f}});
    const plot::Figure figure = plot::measureFigure(*plugin, 44100.0, {plot::View::frequencyResponse});
    ASSERT_TRUE(figure.frequency);
    for (double hz : {20.0, 1000.0, 20000.0}) {
        EXPECT_NEAR(figure.frequency->channels[0].at(hz), 20.0 * std::log10(2.0), 1e-3) << hz << " Hz";
    }
}

}  // namespace
