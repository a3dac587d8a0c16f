// Our mono equaliser keeps a stereo file stereo: one instance per channel,
// each channel the same as a mono render of it.
#include <gtest/gtest.h>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

TEST(MonoEqualiser, StereoFileStaysStereoAndEachChannelEqualsItsMonoRender) {
    TempFolder folder;
    const host::AudioBuffers stereo = testing_support::noise(2, 5000, 3, 0.4f);
    writeAudio(folder / "stereo.wav", stereo, 48000);
    const std::vector<std::string> settings{"--param", "1=0.9", "--tail", "0"};
    auto args = std::vector<std::string>{"render", plugin("paraeq"), folder / "stereo.wav", folder / "out.wav"};
    args.insert(args.end(), settings.begin(), settings.end());
    const Outcome run = runOpfx(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Audio out = readAudio(folder / "out.wav");
    ASSERT_EQ(out.samples.channels(), 2);
    for (int c = 0; c < 2; ++c) {
        host::AudioBuffers mono(1, stereo.frames());
        mono.channel(0) = stereo.channel(c);
        const std::string in = folder / ("mono" + std::to_string(c) + ".wav");
        const std::string rendered = folder / ("mono-out" + std::to_string(c) + ".wav");
        writeAudio(in, mono, 48000);
        args = {"render", plugin("paraeq"), in, rendered};
        args.insert(args.end(), settings.begin(), settings.end());
        ASSERT_EQ(runOpfx(args).status, 0);
        EXPECT_TRUE(readAudio(rendered).samples.channel(0) == out.samples.channel(c)) << "channel " << c;
    }
}

}  // namespace
}  // namespace cli_test
