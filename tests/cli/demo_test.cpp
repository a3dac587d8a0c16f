// opfx demo: the built-in signal through every plug-in of a folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/cli/cli_harness.h"

namespace cli_test {
namespace {

TEST(Demo, WritesTheSignalOneFilePerPluginAndTheSummary) {
    TempFolder folder;
    fs::create_directory(folder.path() / "plugins");
    // The output files take their names from the copied file, so probe.so leads to probe.wav and
    // probe.png below.
    fs::copy_file(testPlugin("probe_first"), folder.path() / "plugins/probe.so");
    fs::copy_file(testPlugin("cli_faulty"), folder.path() / "plugins/faulty.so");
    const Outcome run = runOpfx({"demo", folder / "out", "--plugins", folder / "plugins"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // The list is compared whole, so an extra file in the folder fails the test just as a lost one
    // does.
    EXPECT_EQ(namesIn(folder / "out"), (std::vector<std::string>{"demo-signal.wav", "faulty.png", "faulty.wav",
                                                                  "probe.png", "probe.wav", "summary.txt"}));

    const Audio signal = readAudio(folder / "out/demo-signal.wav");
    EXPECT_EQ(signal.samples.channels(), 2);
    EXPECT_EQ(signal.sampleRate, 44100);
    EXPECT_GE(signal.samples.frames(), 3 * 44100);
    const Audio faulty = readAudio(folder / "out/faulty.wav");
    EXPECT_EQ(faulty.samples.channels(), 2);
    // The output may run on past the signal but may not be shorter, which also keeps the indices
    // in the loop below within range.
    EXPECT_GE(faulty.samples.frames(), signal.samples.frames());
    for (int c = 0; c < 2; ++c) {  // a pass-through gives the signal back, to 24 bits
        // Checking one frame in 97 still covers at least 1364 frames per channel of a three-second
        // signal. The tolerance of 1e-6 is about eight steps of 24-bit audio, each 2^-23 or
        // roughly 1.19e-7.
        for (int i = 0; i < signal.samples.frames(); i += 97)
            ASSERT_NEAR(faulty.samples.at(c, i), signal.samples.at(c, i), 1e-6);
    }

    // The table: a header, then one row per channel; the mono-input probe's
    // second output stays silent.
    EXPECT_NE(run.out.find("plug-in  ch  in peak  in RMS  out peak  out RMS  clipped  x real time"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\nfaulty    1     -3.0"), std::string::npos) << run.out;
    // A second channel's row leaves the name and the input columns blank. Silence has no finite
    // level in decibels, so its peak and RMS print as -inf.
    EXPECT_NE(run.out.find("\n          2                       -inf     -inf        0\n"), std::string::npos)
        << run.out;
    std::ifstream summary(folder / "out/summary.txt");
    const std::string saved((std::istreambuf_iterator<char>(summary)), std::istreambuf_iterator<char>());
    // The saved summary has to match standard output byte for byte.
    EXPECT_EQ(saved, run.out);
}

TEST(Demo, KeepsAnEarlierDemoUnlessOverwriting) {
    TempFolder folder;
    fs::create_directory(folder.path() / "plugins");
    fs::copy_file(testPlugin("probe_first"), folder.path() / "plugins/probe.so");
    const std::vector<std::string> demo{"demo", folder / "out", "--plugins", folder / "plugins", "--quiet"};
    ASSERT_EQ(runOpfx(demo).status, 0);
    // The same command again finds the first run's files in place, and has to refuse with status 1
    // and a single line of error.
    const Outcome again = runOpfx(demo);
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(lineCount(again.err), 1) << again.err;
    std::vector<std::string> overwriting = demo;
    overwriting.push_back("--overwrite");
    EXPECT_EQ(runOpfx(overwriting).status, 0);
}

TEST(Demo, FailsClearlyWithoutPluginsAndGoesOnPastOneThatCannotLoad) {
    TempFolder folder;
    fs::create_directory(folder.path() / "plugins");
    const Outcome empty = runOpfx({"demo", folder / "out", "--plugins", folder / "plugins"});
    EXPECT_EQ(empty.status, 2);
    EXPECT_NE(empty.err.find("no plug-ins in"), std::string::npos) << empty.err;

    fs::copy_file(testPlugin("probe_first"), folder.path() / "plugins/probe.so");
    // A text file with the .so suffix counts as a plug-in but cannot load. The run has to report
    // it in one line and end with status 2, yet still render the probe. It uses the same output
    // folder as the failed run above without --overwrite, so that run must leave nothing there
    // that blocks it.
    std::ofstream(folder / "plugins/broken.so") << "no library\n";
    const Outcome partly = runOpfx({"demo", folder / "out", "--plugins", folder / "plugins", "--quiet"});
    EXPECT_EQ(partly.status, 2);
    EXPECT_EQ(lineCount(partly.err), 1) << partly.err;
    EXPECT_TRUE(fs::exists(folder / "out/probe.wav"));
}

}  // namespace
}  // namespace cli_test
