// Every kind of plot comes out as a whole PNG image of the figure's size with
// something drawn on it, and a plot that cannot be written says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/plot/figure.h"
#include "tests/plot/plot_support.h"
#include "tests/plot/png_reading.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder named after the test and removes it afterwards, even when an
// assertion has ended the test early.
class PlotFolder : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("opfx-plot-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same seed and test name may have left.
        fs::remove_all(folder);
        // The name of a parameterised test contains a slash, as in
        // IsAWholePngOfTheFigureSize/paraeq, so more than one level may have to be created.
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// Short measurements: the pictures, not the numbers, are under test here.
plot::MeasureSettings quickSettings() {
    // Whatever is not assigned below keeps its default.
    plot::MeasureSettings settings;
    settings.equaliserLength = {0.3, 0.3, 0.0};
    settings.decayLength = {0.2, 2.0, 0.5};
    settings.staticCurve = {-60.0, 0.0, 6.0, 0.3, 0.05};
    settings.noiseSeconds = 1.0;
    return settings;
}

struct KindCase {
    // Also serves as the image's file name and the test's name suffix, so it must be unique in the
    // suite and consist of letters, digits or underscores.
    const char* plugin;
    std::vector<plot::View> views;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from PlotFolder.
class PlotImage : public PlotFolder, public testing::WithParamInterface<KindCase> {};

TEST_P(PlotImage, IsAWholePngOfTheFigureSize) {
    const KindCase& c = GetParam();
    auto plugin = plot_testing::prepared(c.plugin, 44100.0, {});
    const plot::Figure figure = plot::measureFigure(*plugin, 44100.0, c.views, quickSettings());
    const fs::path file = folder / (std::string(c.plugin) + ".png");
    plot::drawFigure(figure, file.string());
    const plot_testing::ImageFacts facts = plot_testing::readImage(file);
    // Stops here when the file is unreadable, since the other facts would then just be zeros.
    ASSERT_TRUE(facts.valid);
    EXPECT_EQ(facts.width, plot::kFigureWidth);
    EXPECT_EQ(facts.height, plot::kFigureHeight);
    EXPECT_GT(facts.colouredPixels, 500u) << "nothing drawn in colour";
    // No intermediate file with the .part suffix may remain once the image is in place.
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
    // Measuring also reads the plug-in's texts, and none of them may have run past its buffer.
    EXPECT_EQ(plugin->textOverruns(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Plot, PlotImage,
    testing::Values(KindCase{"paraeq", {plot::View::frequencyResponse}}, KindCase{"ambience", {plot::View::decay}},
                    KindCase{"leveler", {plot::View::dynamics}}, KindCase{"stagephaser", {plot::View::spectrogram}},
                    KindCase{"fxchain", {plot::View::decay, plot::View::spectrogram}},
                    // Views a plug-in would not get by its ID still draw.
                    KindCase{"flutterecho", {plot::View::frequencyResponse, plot::View::dynamics}}),
    [](const testing::TestParamInfo<KindCase>& kind) { return std::string(kind.param.plugin); });

TEST_F(PlotFolder, APlotThatCannotBeWrittenThrowsAndLeavesNoFile) {
    auto plugin = plot_testing::prepared("noisegate", 44100.0, {});
    // No views are asked for, as this test is about writing the file and not about what is on it.
    const plot::Figure figure = plot::measureFigure(*plugin, 44100.0, {}, quickSettings());
    const fs::path file = folder / "missing-folder" / "gate.png";
    // The parent folder is deliberately not created, so the file cannot be opened for writing.
    EXPECT_THROW(plot::drawFigure(figure, file.string()), std::runtime_error);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
}

TEST_F(PlotFolder, PlotPluginDrawsTheViewsOfItsUniqueId) {
    auto plugin = plot_testing::prepared("noisegate", 44100.0, {});
    const fs::path file = folder / "noisegate.png";
    // No views are passed: the function chooses them itself, and it measures with its default
    // settings instead of the short ones.
    plot::plotPlugin(*plugin, 44100.0, file.string());
    const plot_testing::ImageFacts facts = plot_testing::readImage(file);
    EXPECT_TRUE(facts.valid);
    EXPECT_EQ(facts.width, plot::kFigureWidth);
}

}  // namespace
