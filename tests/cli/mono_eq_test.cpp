// Our mono equaliser keeps a stereo file stereo: one instance per channel,
// each channel the same as a mono render of it; and its arithmetic on denormal
// samples shows whether the render flushes them.
#include <gtest/gtest.h>

#include <cmath>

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

// Denormal samples: flushed to zero while processing, as hosts do, unless --keep-denormals.
TEST(Denormals, AreFlushedToZeroUnlessKept) {
    TempFolder folder;
    host::AudioBuffers tiny(1, 1000);
    for (int i = 0; i < 1000; ++i) tiny.at(0, i) = (i % 2 ? 1.0f : -1.0f) * 1e-39f;  // below the smallest normal
    writeAudio(folder / "in.wav", tiny, 44100);
    const auto subnormals = [](const Audio& audio) {
        int count = 0;
        for (float sample : audio.samples.channel(0)) count += std::fpclassify(sample) == FP_SUBNORMAL ? 1 : 0;
        return count;
    };
    const std::string eq = testing_support::pluginPath("paraeq");
    ASSERT_EQ(runOpfx({"render", eq, folder / "in.wav", folder / "flushed.wav", "--quiet"}).status, 0);
    EXPECT_EQ(subnormals(readAudio(folder / "flushed.wav")), 0);
    ASSERT_EQ(runOpfx({"render", eq, folder / "in.wav", folder / "kept.wav", "--keep-denormals", "--quiet"}).status, 0);
    EXPECT_GT(subnormals(readAudio(folder / "kept.wav")), 0);
}

}  // namespace
}  // namespace cli_test
