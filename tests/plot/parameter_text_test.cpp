// What a plot reads from a plug-in's texts, and which views it picks for a
// plug-in: ours as their catalogue entries say.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "framework/aeffect.h"
#include "host/plot/chart.h"
#include "host/plot/parameter_texts.h"
#include "host/plot/plot_views.h"
#include "tests/support/locale_guard.h"

namespace {

// The whole text has to be a number, apart from surrounding blanks and a leading sign. "12 dB" and
// "0:100" begin with digits and are still refused, so parsing a prefix is not enough.
TEST(ParameterTexts, NumbersAreReadOnlyFromTextsThatAreNumbers) {
    struct Case {
        const char* text;
        std::optional<double> number;
    };
    const Case cases[] = {
        {"  1087.50", 1087.5},       {"  -37.33", -37.33},      {"+6.00", 6.0},
        {"   2104", 2104.0},         {"    80 ", 80.0},         {"   44%", std::nullopt},
        {"    Off  ", std::nullopt}, {"  0:100", std::nullopt}, {"   -\xB0\xB0  ", std::nullopt},
        {"", std::nullopt},          {"   ", std::nullopt},     {"12 dB", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(plot::numberIn(c.text), c.number) << '"' << c.text << '"';
}

TEST(ParameterTexts, NumbersReadTheSameUnderADecimalCommaLocale) {
    // The guard has to stay in scope for both calls below, since the locale is what they are
    // tested under.
    testing_support::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale installed";
    // A parser that follows the locale would stop at the point and return 1087.
    EXPECT_EQ(plot::numberIn("  1087.50"), 1087.5);
    // The sign is U+2212, the typographic minus, not a hyphen. The literal is split because a hex
    // escape swallows every hex digit after it, and the 2 of 2.50 would join \x92.
    EXPECT_EQ(plot::fixedText(-2.5, 2),
              "\xE2\x88\x92"
              "2.50");
}

TEST(ParameterTexts, ShownTextsAreTrimmedUtf8) {
    // A lone byte B0 is the degree sign in Windows-1252 and becomes two bytes in UTF-8; 80 is the
    // euro sign there and becomes three.
    EXPECT_EQ(plot::shownText("    269\xB0 "), "269\xC2\xB0");
    EXPECT_EQ(plot::shownText("  \x80 5 "), "\xE2\x82\xAC 5");
    EXPECT_EQ(plot::shownText("\x81"), "\xEF\xBF\xBD");  // no character there in the code page
    EXPECT_EQ(plot::shownText("      "), "");
    // A text that is UTF-8 already stays as it is, as in every table of the host.
    EXPECT_EQ(plot::shownText(" 21 \xC2\xB0" "C "), "21 \xC2\xB0" "C");
}

TEST(ParameterTexts, BandsComeFromHertzUnitsAndFromNumericLabels) {
    const std::vector<plot::ParameterText> parametric{
        {"Mid", "1087.50", "Hz"}, {"Mid", "6.00", "dB"},    {"Mid", "2.05", "Octaves"}, {"Lo", "0.00", "dB"},
        {"Lo", "80.38", "Hz"},    {"Master", "0.00", "dB"}, {"Cutoff", "Off", "Hz"},
    };
    // Parameters sharing a name form one band, provided one of them is a number in Hz. Master has
    // no frequency and the Cutoff text "Off" is no number, so neither gives a band.
    const auto bands = plot::bandMarkers(parametric);
    ASSERT_EQ(bands.size(), 2u);
    // Bands are sorted by frequency, so Lo comes first although Mid is listed first.
    EXPECT_EQ(bands[0].hz, 80.38);
    // The frequency leads the text even though Lo lists its gain before it.
    EXPECT_EQ(bands[0].text, "Lo 80.38 Hz, 0.00 dB");
    EXPECT_EQ(bands[1].hz, 1087.5);
    EXPECT_EQ(bands[1].text, "Mid 1087.50 Hz, 6.00 dB, 2.05 Octaves");

    // Here the label holds the band's frequency and the name holds the unit of the value.
    const std::vector<plot::ParameterText> graphic{
        {"dB", "3.00", "160"}, {"dB", "-15.00", "80"}, {"Master", "0.00", "dB"}};
    const auto graphicBands = plot::bandMarkers(graphic);
    ASSERT_EQ(graphicBands.size(), 2u);
    EXPECT_EQ(graphicBands[0].hz, 80.0);
    EXPECT_EQ(graphicBands[0].text, "80 Hz: -15.00 dB");
    EXPECT_EQ(graphicBands[1].hz, 160.0);
}

TEST(ParameterTexts, TheThresholdIsAParameterOfThatNameInDecibels) {
    // Letter case in the name is ignored, but the unit must be dB: a threshold in percent cannot
    // be placed on a level axis.
    EXPECT_EQ(plot::thresholdDb({{"Attack", "1.69", "mSec"}, {"Threshold", "-31.34", "dB"}}), -31.34);
    EXPECT_EQ(plot::thresholdDb({{"THRESHOLD", "-6.00", "dB"}}), -6.0);
    EXPECT_FALSE(plot::thresholdDb({{"Threshold", "50", "%"}}));
    EXPECT_FALSE(plot::thresholdDb({{"Ratio", "3.92", ":1"}}));
}

TEST(PlotViews, OurPluginsByTheirCatalogueEntryAndASpectrogramForAnyOther) {
    using plot::View;
    const std::map<catalogue::PlotView, View> drawn = {
        {catalogue::PlotView::frequencyResponse, View::frequencyResponse},
        {catalogue::PlotView::decay, View::decay},
        {catalogue::PlotView::dynamics, View::dynamics},
        {catalogue::PlotView::spectrogram, View::spectrogram},
    };
    // An empty catalogue would let the loop pass without checking anything.
    ASSERT_FALSE(catalogue::entries().empty());
    for (const catalogue::Entry& entry : catalogue::entries()) {
        std::vector<View> expected;
        // at() throws for a catalogue view that the map lacks, so a newly added view fails here
        // until it is mapped.
        for (const catalogue::PlotView view : entry.plot) expected.push_back(drawn.at(view));
        EXPECT_EQ(plot::viewsFor(fourCharCode(entry.uniqueId)), expected) << entry.deliverable;
    }
    EXPECT_EQ(plot::viewsFor(fourCharCode("Zz9z")), std::vector<View>{View::spectrogram});
}

TEST(ChartTicks, DecadesOnLogarithmicAxesAndRoundStepsOnLinearOnes) {
    const plot::Axis frequency{20.0, 20000.0, "", plot::Scale::logarithmic};
    // Ticks stand at 1, 2 and 5 times each power of ten, both ends of the axis included.
    EXPECT_EQ(plot::ticksOf(frequency), (std::vector<double>{20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}));
    EXPECT_EQ(plot::tickText(2000.0, frequency), "2k");
    const plot::Axis level{-90.0, 0.0, ""};
    // Ticks are multiples of the step, not counted from the axis's lower end, so the first is -80
    // and not -90.
    EXPECT_EQ(plot::ticksOf(level), (std::vector<double>{-80, -60, -40, -20, 0}));
    EXPECT_EQ(plot::tickText(-20.0, level),
              "\xE2\x88\x92"
              "20");
    const plot::Axis amplitude{-0.021, 0.021, ""};
    EXPECT_EQ(plot::tickText(0.01, amplitude), "0.01");
    // The number of decimals follows the axis, not the value, so zero is written as wide as 0.01.
    EXPECT_EQ(plot::tickText(0.0, amplitude), "0.00");
}

}  // namespace
