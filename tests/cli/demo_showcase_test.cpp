// opfx demo with one of our plug-ins whose factory setting is neutral: it
// also plays and plots the showcase setting, keeps it in a preset file and
// names it in the summary.
#include <gtest/gtest.h>

#include "tests/cli/cli_harness.h"

namespace cli_test {
namespace {

TEST(DemoShowcase, PlaysPlotsAndKeepsTheSettingThatShowsTheEffect) {
    TempFolder folder;
    fs::create_directory(folder.path() / "plugins");
    fs::copy_file(plugin("noisegate"), folder.path() / "plugins/noisegate.so");
    const Outcome run = runOpfx({"demo", folder / "out", "--plugins", folder / "plugins"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(namesIn(folder / "out"),
              (std::vector<std::string>{"demo-signal.wav", "noisegate-showcase.png", "noisegate-showcase.wav",
                                        "noisegate.fxp", "noisegate.png", "noisegate.wav", "summary.txt"}));

    // The showcase gate takes down what falls below its threshold: the
    // chord's release and the hiss after it.
    const Audio factory = readAudio(folder / "out/noisegate.wav");
    const Audio showcase = readAudio(folder / "out/noisegate-showcase.wav");
    ASSERT_EQ(showcase.samples.frames(), factory.samples.frames());
    double factoryEnergy = 0.0;
    double showcaseEnergy = 0.0;
    for (int i = 33 * 4410; i < factory.samples.frames(); ++i) {
        factoryEnergy += factory.samples.at(0, i) * factory.samples.at(0, i);
        showcaseEnergy += showcase.samples.at(0, i) * showcase.samples.at(0, i);
    }
    EXPECT_LT(showcaseEnergy, 0.8 * factoryEnergy);

    EXPECT_NE(run.out.find("  factory\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  showcase\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nshowcase settings, each kept in <plug-in>.fxp"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n  noisegate  Threshold=-25.00 dB\n"), std::string::npos) << run.out;

    // The preset plays the showcase again (from the signal as the demo wrote
    // it, to 24 bits).
    const Outcome again = runOpfx({"render", folder / "plugins/noisegate.so", folder / "out/demo-signal.wav",
                                   folder / "again.wav", "--preset", folder / "out/noisegate.fxp", "--bits", "24"});
    ASSERT_EQ(again.status, 0) << again.err;
    const Audio replayed = readAudio(folder / "again.wav");
    ASSERT_EQ(replayed.samples.frames(), showcase.samples.frames());
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < showcase.samples.frames(); ++i)
            ASSERT_NEAR(replayed.samples.at(c, i), showcase.samples.at(c, i), 1e-5) << c << " " << i;
    }
}

}  // namespace
}  // namespace cli_test
