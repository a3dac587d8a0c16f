// Every output a plug-in has gets its chart, or those chosen: impulse
// responses in rows of a few, spectrograms stacked and side by side.
#include <gtest/gtest.h>

#include <numeric>

#include "host/plot/view_drawing.h"

namespace {

std::size_t chartsIn(const std::vector<plot::ChartRow>& rows) {
    // The initial value sets the type of the sum, so it is a std::size_t and not an int.
    return std::accumulate(rows.begin(), rows.end(), std::size_t{0},
                           [](std::size_t sum, const plot::ChartRow& row) { return sum + row.size(); });
}

// Builds a silent measurement of 0.1 s. The layout depends on the number of outputs, so curves and
// times are left empty but sized to match the channels.
plot::DecayMeasurement decayOf(std::size_t outputs) {
    plot::DecayMeasurement measured;
    measured.response.sampleRate = 1000.0;
    measured.response.channels.assign(outputs, std::vector<float>(100, 0.0f));
    measured.curves.resize(outputs);
    measured.times.resize(outputs);
    return measured;
}

// Output indices count from 0 here: three outputs give 0, 1, 2.
plot::OutputList all(std::size_t outputs) {
    plot::OutputList list(outputs);
    std::iota(list.begin(), list.end(), std::size_t{0});
    return list;
}

struct LayoutCase {
    std::size_t outputs;
    plot::OutputList chosen;  // empty: all
    std::size_t charts;
    // An upper limit for every row, not the exact width of the widest.
    std::size_t widestRow;
};

TEST(PlotLayout, ImpulseResponsesOfEveryChosenOutputInRowsOfAtMostFour) {
    // Six outputs go into rows of three at most, while eighteen need rows of four.
    const LayoutCase cases[] = {
        {1, {}, 1, 1}, {2, {}, 2, 2}, {3, {}, 3, 3}, {6, {}, 6, 3}, {18, {}, 18, 4}, {18, {0, 17}, 2, 2},
        {2, {1, 5}, 1, 1},  // an output the measurement does not hold is left out
    };
    for (const LayoutCase& c : cases) {
        const plot::DecayMeasurement measured = decayOf(c.outputs);
        const plot::OutputList outputs = c.chosen.empty() ? all(c.outputs) : c.chosen;
        std::vector<plot::ChartRow> rows = plot::decayRows(measured, outputs);
        // Calling back() on an empty vector is undefined, so the test must stop here if there are
        // no rows.
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().size(), 1u) << "the decay curves of all outputs share one chart";
        // The shared decay chart is taken off so that only the impulse responses are counted
        // below.
        rows.pop_back();
        EXPECT_EQ(chartsIn(rows), c.charts) << c.outputs << " outputs";
        for (const auto& row : rows) EXPECT_LE(row.size(), c.widestRow) << c.outputs << " outputs";
    }
}

TEST(PlotLayout, SpectrogramsStackFourHighThenGoSideBySide) {
    // Up to four outputs form a single column. Eighteen in at most four rows need 18 / 4 = 4.5, so
    // five side by side.
    const LayoutCase cases[] = {
        {1, {}, 1, 1}, {2, {}, 2, 1}, {4, {}, 4, 1}, {5, {}, 5, 2}, {18, {}, 18, 5}, {18, {2, 3, 4}, 3, 1},
    };
    for (const LayoutCase& c : cases) {
        // Default-made spectrograms hold no data; only their number matters to the layout.
        const std::vector<plot::Spectrogram> measured(c.outputs);
        const auto rows = plot::spectrogramRows(measured, c.chosen.empty() ? all(c.outputs) : c.chosen);
        EXPECT_EQ(chartsIn(rows), c.charts) << c.outputs << " outputs";
        EXPECT_LE(rows.size(), 4u) << c.outputs << " outputs";
        for (const auto& row : rows) EXPECT_LE(row.size(), c.widestRow) << c.outputs << " outputs";
    }
}

}  // namespace
