// A few plug-ins that Debian ships (dpf-plugins-vst, lsp-plugins-vst,
// dragonfly-reverb-vst, zam-plugins) through list, info and render. Each test
// skips when its package is not installed.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

const std::string kZamEq = "/usr/lib/vst/ZamEQ2-vst.so";                        // zam-plugins: 1 in, 1 out
const std::string kLimiter = "/usr/lib/vst/lsp-plugins/limiter-mono.so";        // lsp-plugins-vst: latency
const std::string kRoom = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";          // dragonfly-reverb-vst
const std::string kBandEq = "/usr/lib/vst/3BandEQ-vst.so";                      // dpf-plugins-vst: 2 in, 2 out
constexpr int kRate = 48000;

// GTEST_SKIP returns from the function it stands in, so this is a macro: a helper function would
// end itself and let the test run on. The package has to be a string literal, since it is joined
// to its neighbours at compile time.
#define REQUIRE_PLUGIN(path, package) \
    if (!fs::exists(path)) GTEST_SKIP() << "Debian package " package " is not installed (no " << (path) << ")"

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Finite, and not silent.
void expectSound(const host::AudioBuffers& audio) {
    // The peak is taken over all channels together, so one loud channel is enough to pass. The
    // limit of 1e-3 is -60 dBFS.
    float peak = 0.0f;
    for (int c = 0; c < audio.channels(); ++c) {
        for (const float x : audio.channel(c)) {
            ASSERT_TRUE(std::isfinite(x));
            peak = std::max(peak, std::fabs(x));
        }
    }
    EXPECT_GT(peak, 1e-3f);
}

TEST(DebianPlugins, ListedFromTheirFoldersAndSubfolders) {
    REQUIRE_PLUGIN(kZamEq, "zam-plugins");
    REQUIRE_PLUGIN(kLimiter, "lsp-plugins-vst");
    const Outcome run = runOpfx({"list", "/usr/lib/vst"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The spaces on both sides make the whole name match, not a part of a longer one. The limiter
    // in the next check sits one level down and is listed by its path relative to the folder
    // given.
    EXPECT_TRUE(has(run.out, "  ZamEQ2-vst.so ")) << run.out;
    EXPECT_TRUE(has(run.out, "  lsp-plugins/limiter-mono.so ")) << run.out;
}

TEST(DebianPlugins, InfoShowsTheLaterInterfacesIdentity) {
    REQUIRE_PLUGIN(kRoom, "dragonfly-reverb-vst");
    const Outcome run = runOpfx({"info", kRoom});
    ASSERT_EQ(run.status, 0) << run.err;
    // The leading newline ties the label to the start of a line.
    EXPECT_TRUE(has(run.out, "\nname ")) << run.out;
    EXPECT_TRUE(has(run.out, "\nvendor ")) << run.out;
    EXPECT_TRUE(has(run.out, "\nvendor version ")) << run.out;
}

TEST(DebianPlugins, ReverbRendersFiniteSound) {
    REQUIRE_PLUGIN(kRoom, "dragonfly-reverb-vst");
    TempFolder folder;
    writeAudio(folder / "in.wav", testing_support::noise(2, 4800, 5, 0.3f), kRate);
    const Outcome run = runOpfx({"render", kRoom, folder / "in.wav", folder / "out.wav", "--tail", "0.5"});
    // This stops the test before readAudio, which throws when the output file cannot be opened.
    ASSERT_EQ(run.status, 0) << run.err;
    expectSound(readAudio(folder / "out.wav").samples);
}

TEST(DebianPlugins, StereoEqualiserRendersFiniteSound) {
    REQUIRE_PLUGIN(kBandEq, "dpf-plugins-vst");
    TempFolder folder;
    writeAudio(folder / "in.wav", testing_support::noise(2, 4800, 6, 0.3f), kRate);
    const Outcome run = runOpfx({"render", kBandEq, folder / "in.wav", folder / "out.wav", "--tail", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    expectSound(readAudio(folder / "out.wav").samples);
}

TEST(DebianPlugins, StereoStaysStereoThroughAMonoPlugin) {
    REQUIRE_PLUGIN(kZamEq, "zam-plugins");
    TempFolder folder;
    host::AudioBuffers input = testing_support::noise(2, 4800, 7, 0.3f);
    for (float& x : input.channel(1)) x = 0.0f;  // the second channel silent: it must stay apart
    writeAudio(folder / "in.wav", input, kRate);
    const Outcome run = runOpfx({"render", kZamEq, folder / "in.wav", folder / "out.wav", "--tail", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Audio out = readAudio(folder / "out.wav");
    ASSERT_EQ(out.samples.channels(), 2);
    // The first channel is copied into a mono buffer of its own, because expectSound would also
    // accept sound that had ended up in the second channel.
    host::AudioBuffers left(1, out.samples.frames());
    left.channel(0) = out.samples.channel(0);
    expectSound(left);
    // Less than 1e-4, or -80 dBFS, may appear in the channel that went in silent.
    for (const float x : out.samples.channel(1)) EXPECT_LT(std::fabs(x), 1e-4f);
}

// The index of the loudest sample.
int loudest(const std::vector<float>& samples) {
    int at = 0;
    for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
        // The strict comparison keeps the earliest of equally loud samples, and silence gives
        // index 0.
        if (std::fabs(samples[static_cast<std::size_t>(i)]) > std::fabs(samples[static_cast<std::size_t>(at)])) at = i;
    }
    return at;
}

TEST(DebianPlugins, LimiterClickStaysInPlaceWithLatencyCompensation) {
    REQUIRE_PLUGIN(kLimiter, "lsp-plugins-vst");
    TempFolder folder;
    host::AudioBuffers click(1, 9600);
    // The click sits at frame 6000 of 9600. With no tail rendered, a delayed click is still inside
    // the file for delays of up to 3599 frames.
    click.at(0, 6000) = 0.1f;
    writeAudio(folder / "in.wav", click, kRate);
    const Outcome aligned = runOpfx({"render", kLimiter, folder / "in.wav", folder / "aligned.wav", "--tail", "0"});
    ASSERT_EQ(aligned.status, 0) << aligned.err;
    EXPECT_TRUE(has(aligned.out, "samples, compensated")) << aligned.out;
    // With compensation the click has to come back at exactly the frame it went in.
    EXPECT_EQ(loudest(readAudio(folder / "aligned.wav").samples.channel(0)), 6000);

    const Outcome kept = runOpfx({"render", kLimiter, folder / "in.wav", folder / "kept.wav", "--tail", "0",
                                  "--no-latency-compensation"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    // The amount of delay is the plug-in's own affair, so without compensation the test asks just
    // for a later position, not for a certain frame.
    EXPECT_GT(loudest(readAudio(folder / "kept.wav").samples.channel(0)), 6000);
}

}  // namespace
}  // namespace cli_test
