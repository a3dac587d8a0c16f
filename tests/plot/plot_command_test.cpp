// opfx plot and the demo's plots, run as the real program.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/plot/figure.h"
#include "tests/cli/cli_harness.h"
#include "tests/plot/png_reading.h"
#include "tests/support/plugin_fixture.h"

namespace {

using cli_test::Outcome;
using cli_test::runOpfx;
using cli_test::TempFolder;
namespace fs = std::filesystem;

TEST(PlotCommand, WritesTheImageOfAPluginWithTheRequestedSettings) {
    TempFolder folder;
    const std::string image = folder / "mid.png";
    const Outcome run = runOpfx({"plot", testing_support::pluginPath("paraeq"), image, "--param", "1=0.8", "--program",
                                 "3", "--rate", "48000", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    // With --quiet a successful run prints nothing on either stream.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const plot_testing::ImageFacts facts = plot_testing::readImage(image);
    EXPECT_TRUE(facts.valid);
    EXPECT_EQ(facts.width, plot::kFigureWidth);
    EXPECT_EQ(facts.height, plot::kFigureHeight);
    // The image is the only file left, so no temporary file remains beside it.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"mid.png"});
}

TEST(PlotCommand, RefusesWhatItCannotDoWithOneLineAndTheToolsExitStatus) {
    TempFolder folder;
    const std::string gate = testing_support::pluginPath("noisegate");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program looks at it.
    std::ofstream(folder / "kept.png") << "an earlier image\n";
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 1 is for requests refused for their arguments or input; status 2 is for a request
    // that was accepted but whose measurement or image could not be completed.
    const Case cases[] = {
        {{"plot", gate, folder / "gate.wav"}, 1},  // not an image file
        {{"plot", gate, folder / "kept.png"}, 1},  // exists
        {{"plot", gate, folder / "gate.png", "--param", "Nothing=1"}, 1},
        {{"plot", gate, folder / "gate.png", "--program", "32"}, 1},
        {{"plot", gate, folder / "gate.png", "--rate", "0"}, 1},
        {{"plot", gate, folder / "gate.png", "--view", "wave"}, 1},
        {{"plot", gate, folder / "gate.png", "--outputs", "3"}, 1},  // the gate has two
        {{"plot", gate, folder / "gate.png", "--outputs", "0"}, 1},
        {{"plot", gate, folder / "gate.png", "--outputs", "1,x"}, 1},
        {{"plot", folder / "absent.so", folder / "gate.png"}, 1},
        {{"plot", gate, folder / "no-such-folder/gate.png"}, 2},
        // NaN and infinity in every block: a measurement that cannot be drawn
        {{"plot", testing_support::testPluginPath("cli_faulty"), folder / "nan.png", "--param", "0=0.5"}, 2},
    };
    for (const Case& c : cases) {
        const Outcome run = runOpfx(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.err;
        // Exactly one line on the error stream: a refusal must be neither silent nor followed by
        // further messages.
        EXPECT_EQ(cli_test::lineCount(run.err), 1) << run.err;
    }
    // Checked after all the cases together: none of them may leave an image, whole or partial, in
    // the folder.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kept.png"});
    // The earlier content was plain text, so a valid image afterwards proves that --overwrite
    // replaced it.
    EXPECT_EQ(runOpfx({"plot", gate, folder / "kept.png", "--overwrite", "--quiet"}).status, 0);
    EXPECT_TRUE(plot_testing::readImage(folder / "kept.png").valid);
}

// --view draws what it names for any plug-in instead of what suits it.
TEST(PlotCommand, ViewsChosenByNameForAnyPlugin) {
    TempFolder folder;
    const std::string other = testing_support::testPluginPath("cli_faulty");
    const Outcome suited = runOpfx({"plot", other, folder / "suited.png", "--quiet"});
    // --view may be given repeatedly; each one adds a view to the figure.
    const Outcome chosen =
        runOpfx({"plot", other, folder / "chosen.png", "--view", "response", "--view", "decay", "--quiet"});
    ASSERT_EQ(suited.status, 0) << suited.err;
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_TRUE(plot_testing::readImage(folder / "chosen.png").valid);
    // Both runs use the same plug-in and settings, so a difference in the bytes can only come from
    // the views.
    EXPECT_NE(cli_test::fileBytes(folder / "chosen.png"), cli_test::fileBytes(folder / "suited.png"));
}

// Every output is drawn unless --outputs picks some.
TEST(PlotCommand, OutputsPicksWhichAreDrawn) {
    TempFolder folder;
    const std::string stereo = testing_support::testPluginPath("cli_faulty");
    // Runs one plot and returns the bytes of its image. It uses EXPECT because ASSERT returns
    // without a value and cannot be used in a function that returns one.
    const auto plotted = [&](const std::string& name, std::vector<std::string> more) {
        std::vector<std::string> args{"plot", stereo, folder / name, "--quiet"};
        // The views are fixed for all runs, which leaves the choice of outputs as the only
        // difference between the images.
        args.insert(args.end(), {"--view", "response", "--view", "decay"});
        args.insert(args.end(), more.begin(), more.end());
        const Outcome run = runOpfx(args);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        return cli_test::fileBytes(folder / name);
    };
    const std::string every = plotted("every.png", {});
    // Outputs are counted from 1 on the command line. Naming both must give the very same bytes as
    // naming none, which relies on a plot being reproducible from run to run.
    EXPECT_EQ(plotted("both.png", {"--outputs", "1,2"}), every);
    const std::string second = plotted("second.png", {"--outputs", "2"});
    EXPECT_NE(second, every);
    // The first output alone must differ from the second alone; otherwise the option could be
    // reduced to one output but always the same one.
    EXPECT_NE(plotted("first.png", {"--outputs", "1"}), second);
}

// A Debian crossover with 18 outputs (lsp-plugins-vst): all of them fit on the page.
TEST(PlotCommand, EighteenOutputsOfADebianCrossoverAreDrawn) {
    const std::string crossover = "/usr/lib/vst/lsp-plugins/crossover-stereo.so";
    // The test depends on a package of the system, so it is skipped where that is absent instead
    // of failing.
    if (!fs::exists(crossover))
        GTEST_SKIP() << "Debian package lsp-plugins-vst is not installed (no " << crossover << ")";
    TempFolder folder;
    const Outcome run = runOpfx({"plot", crossover, folder / "crossover.png", "--view", "response", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const plot_testing::ImageFacts facts = plot_testing::readImage(folder / "crossover.png");
    EXPECT_TRUE(facts.valid);
    // Only pixels that are neither white nor grey are counted, so an empty page with black text
    // would not reach this number.
    EXPECT_GT(facts.colouredPixels, 500u);
}

TEST(PlotCommand, TheDemoWritesAPlotBesideEachPluginsAudio) {
    TempFolder folder;
    fs::create_directory(folder.path() / "plugins");
    // The demo gets a folder of its own with just two plug-ins, which keeps the run short and its
    // results known.
    for (const char* name : {"noisegate", "toneeq"}) {
        fs::copy_file(testing_support::pluginPath(name), folder.path() / "plugins" / (std::string(name) + ".so"));
    }
    // The output folder does not exist yet; the command has to create it.
    const Outcome run = runOpfx({"demo", folder / "out", "--plugins", folder / "plugins", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"noisegate", "toneeq"}) {
        // Audio and image share the plug-in's file name and differ only in the extension.
        EXPECT_TRUE(fs::exists(folder.path() / "out" / (std::string(name) + ".wav")));
        const plot_testing::ImageFacts facts =
            plot_testing::readImage(folder.path() / "out" / (std::string(name) + ".png"));
        EXPECT_TRUE(facts.valid) << name;
        EXPECT_EQ(facts.width, plot::kFigureWidth) << name;
    }
}

}  // namespace
