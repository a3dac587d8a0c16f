// opfx render end to end with the test plug-ins: channel feeding, the tail,
// block sizes, output formats, overwriting, NaN reports and crashes. Outputs
// that are links, FIFOs or streams are in output_safety_test.cpp, integer
// rounding in sample_rounding_test.cpp.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

// Runs the opfx command as a user would: a test writes its input into a temporary folder, calls
// runOpfx, then checks the exit status, the printed text and the samples read back. The probe
// plug-in shows which signal reached a single input. The faulty one shows both inputs, and its
// parameter can also bring on NaN, infinite samples or a crash. Expected samples are worked out
// from the same input buffers and compared exactly.
constexpr int kRate = 44100;
const std::string kProbe = testPlugin("probe_first");  // 1 in, 2 out: adds input 0 to output 0
const std::string kFaulty = testPlugin("cli_faulty");  // 2 in, 2 out, replacing: passes through

// Two channels, so that a plug-in with one input has a channel to drop or to mix in.
host::AudioBuffers stereoNoise(int frames) { return testing_support::noise(2, frames, 7, 0.5f); }

TEST(Render, MonoInputPluginGetsTheFirstChannelAndMatchesTheHostLibrary) {
    TempFolder folder;
    const host::AudioBuffers input = stereoNoise(3000);
    writeAudio(folder / "in.wav", input, kRate);
    // With no tail the output has as many frames as the input, which the comparison of whole
    // buffers below relies on.
    const Outcome run = runOpfx({"render", kProbe, folder / "in.wav", folder / "out.wav", "--tail", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    // All of standard error is compared, so one more line of any kind fails the test.
    EXPECT_EQ(run.err,
              "opfx: note: the plug-in has one input: it gets the file's first channel, the second is dropped (--mix "
              "feeds it the mix)\n")
        << "one note, and no progress bar when standard error is not a terminal";

    // What the host library gives for the same samples, set up the same way.
    auto plugin = host::Plugin::load(kProbe);
    // The rate and block size are set before resume, because an effect is told them while it is
    // switched off.
    plugin->setSampleRate(kRate);
    plugin->setBlockSize(512);
    plugin->resume();
    host::AudioBuffers first(1, input.frames());
    first.channel(0) = input.channel(0);
    // The accumulating call adds to what the buffer already holds, so this one has to start out
    // silent.
    host::AudioBuffers expected(2, input.frames());
    plugin->runBlocks(host::ProcessCall::accumulating, first, expected, 512);

    const Audio out = readAudio(folder / "out.wav");
    EXPECT_EQ(out.sampleRate, kRate);
    EXPECT_EQ(out.format, kFloatWav) << "the output keeps the input's format";
    EXPECT_TRUE(out.samples == expected);
}

TEST(Render, MixFeedsAMonoInputPluginTheMeanOfAllChannels) {
    TempFolder folder;
    const host::AudioBuffers input = stereoNoise(1000);
    writeAudio(folder / "in.wav", input, kRate);
    ASSERT_EQ(runOpfx({"render", kProbe, folder / "in.wav", folder / "out.wav", "--tail", "0", "--mix"}).status, 0);
    const Audio out = readAudio(folder / "out.wav");
    for (int i = 0; i < input.frames(); ++i) {
        // The sum is made in double and narrowed to float once, at the end. The comparison below
        // is exact, so rounding in between could break it. Samples of 0.5 and 0.25 give 0.375.
        const auto mean = static_cast<float>((static_cast<double>(input.at(0, i)) + input.at(1, i)) / 2.0);
        ASSERT_EQ(out.samples.at(0, i), mean) << "frame " << i;
    }
}

TEST(Render, MonoFileFeedsBothInputsOfAStereoPlugin) {
    TempFolder folder;
    const host::AudioBuffers input = testing_support::noise(1, 800, 3);
    writeAudio(folder / "in.wav", input, kRate);
    ASSERT_EQ(runOpfx({"render", kFaulty, folder / "in.wav", folder / "out.wav", "--tail", "0"}).status, 0);
    const Audio out = readAudio(folder / "out.wav");
    ASSERT_EQ(out.samples.channels(), 2);
    // The plug-in passes its inputs through, so each output shows what the input of the same
    // number was fed.
    EXPECT_EQ(out.samples.channel(0), input.channel(0));
    EXPECT_EQ(out.samples.channel(1), input.channel(0));
}

TEST(Render, FixedTailAppendsThatMuchOutput) {
    TempFolder folder;
    writeAudio(folder / "in.wav", stereoNoise(1000), kRate);
    ASSERT_EQ(runOpfx({"render", kProbe, folder / "in.wav", folder / "out.wav", "--tail", "0.25"}).status, 0);
    // A quarter of a second at 44100 Hz is 11025 frames, which makes 12025 in all.
    EXPECT_EQ(readAudio(folder / "out.wav").samples.frames(), 1000 + kRate / 4);
}

// An unknown plug-in renders until its output has been silent for 2 s, and the
// length does not depend on the block size.
TEST(Render, DefaultTailOfAnUnknownPluginEndsAfterTwoSilentSecondsWhateverTheBlockSize) {
    TempFolder folder;
    host::AudioBuffers input = stereoNoise(5000);
    // Only channel 0 is silenced, since the probe hears nothing else; the noise left in channel 1
    // must not lengthen the render.
    for (int i = 4000; i < 5000; ++i) input.at(0, i) = 0.0f;  // the file ends in silence
    writeAudio(folder / "in.wav", input, kRate);
    // Block size 1 has to stay first: its output is the reference that the later sizes are
    // compared with.
    for (const char* block : {"1", "7", "512", "4096"}) {
        const std::string out = folder / (std::string("out") + block + ".wav");
        ASSERT_EQ(runOpfx({"render", kProbe, folder / "in.wav", out, "--block", block}).status, 0);
        const Audio audio = readAudio(out);
        // The two seconds count from the last sound at frame 4000 and not from the end of the
        // file: 4000 + 88200 = 92200 frames.
        EXPECT_EQ(audio.samples.frames(), 4000 + 2 * kRate) << "block " << block;
        EXPECT_TRUE(audio.samples == readAudio(folder / "out1.wav").samples) << "block " << block;
    }
}

// One render: the options added to the command line, the output's name, and the libsndfile format
// expected without its byte-order bits.
struct FormatCase {
    std::vector<std::string> options;
    std::string outName;
    int format;
};

// The input is a float WAV file. With no --bits, WAV and AIFF stay float while FLAC, which has no
// float samples, gets 24 bits. A --format option beats the extension, so out.wav can hold FLAC,
// and upper or lower case makes no difference in either.
TEST(Render, OutputFormatFollowsTheOptionsThenTheExtensionAndTheWidthTheInput) {
    const FormatCase cases[] = {
        {{}, "out.wav", kFloatWav},
        {{}, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {{}, "out.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        {{}, "out.AIF", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        {{"--bits", "16"}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {{"--format", "flac", "--bits", "16"}, "out.wav", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {{"--format", "AIFF", "--bits", "24"}, "out", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
    };
    for (const auto& c : cases) {
        // Each case gets a new folder because out.wav occurs several times, and render refuses to
        // replace a file without --overwrite.
        TempFolder folder;
        writeAudio(folder / "in.wav", stereoNoise(100), kRate);
        std::vector<std::string> args{"render", kProbe, folder / "in.wav", folder / c.outName, "--tail", "0"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome run = runOpfx(args);
        ASSERT_EQ(run.status, 0) << c.outName << ": " << run.err;
        // The mask removes the byte-order bits, which leaves the container and the sample type to
        // compare.
        EXPECT_EQ(readAudio(folder / c.outName).format & ~SF_FORMAT_ENDMASK, c.format) << c.outName;
    }
}

TEST(Render, ReplacesAnExistingOutputOnlyWithOverwrite) {
    TempFolder folder;
    writeAudio(folder / "in.wav", stereoNoise(100), kRate);
    // The old file has 10 frames and a new render 100, so the length tells which of them is on
    // disk.
    writeAudio(folder / "out.wav", stereoNoise(10), kRate);
    const Outcome refused = runOpfx({"render", kProbe, folder / "in.wav", folder / "out.wav"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(readAudio(folder / "out.wav").samples.frames(), 10);
    ASSERT_EQ(runOpfx({"render", kProbe, folder / "in.wav", folder / "out.wav", "--tail", "0", "--overwrite"}).status,
              0);
    EXPECT_EQ(readAudio(folder / "out.wav").samples.frames(), 100);
    // The listing also shows that neither the refused run nor the finished one leaves a temporary
    // file behind.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.wav", "out.wav"}));
}

TEST(Render, SummaryReportsAudioSpeedPeakAndCounts) {
    TempFolder folder;
    // One second of silence apart from two samples, so the times in the summary come out as round
    // numbers.
    host::AudioBuffers input(1, kRate);
    input.at(0, 10) = 2.0f;  // one sample beyond full scale
    input.at(0, 11) = -0.5f;
    writeAudio(folder / "in.wav", input, kRate);
    const Outcome run = runOpfx({"render", kProbe, folder / "in.wav", folder / "out.wav", "--tail", "0.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("processed 1.500 s of audio (1.000 s input + 0.500 s tail)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("times faster than real time"), std::string::npos) << run.out;
    // A peak of 2.0 is 20 * log10(2) = 6.02 dB above full scale.
    EXPECT_NE(run.out.find("output peak 6.0 dBFS; NaN 0, infinite 0"), std::string::npos) << run.out;
    const Outcome integer =
        runOpfx({"render", kProbe, folder / "in.wav", folder / "i.wav", "--tail", "0", "--bits", "24"});
    // The peak is still 6.0 dBFS although the file cannot hold it, so it is measured before
    // clamping. The count is 1 because the probe sends the loud sample to one of its two outputs.
    EXPECT_NE(integer.out.find("output peak 6.0 dBFS; samples clipped 1, NaN 0, infinite 0"), std::string::npos)
        << integer.out;

    // The file is mono like the probe's input, so there is no dropped channel to note and both
    // streams can be required to stay empty.
    const Outcome quiet = runOpfx({"render", kProbe, folder / "in.wav", folder / "q.wav", "--quiet"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out + quiet.err, "");
}

TEST(Render, ReportsNaNAndInfiniteOutputAndWritesThemAsZeroToIntegerFiles) {
    TempFolder folder;
    writeAudio(folder / "in.wav", testing_support::noise(2, 1000, 5), kRate);
    // 1000 frames in blocks of 100 make ten blocks, and the counts of 10 below match one NaN and
    // one infinite sample in each.
    const Outcome run = runOpfx({"render", kFaulty, folder / "in.wav", folder / "out.wav", "--param", "fault=0.5",
                                 "--block", "100", "--bits", "16", "--tail", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("NaN 10, infinite 10"), std::string::npos) << run.out;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    const Audio out = readAudio(folder / "out.wav");
    // The first two frames are checked because the noise there has to be replaced by zeros.
    EXPECT_EQ(out.samples.at(0, 0), 0.0f);
    EXPECT_EQ(out.samples.at(0, 1), 0.0f);
}

TEST(Render, PluginCrashExitsWithTwoAndLeavesNoFile) {
    TempFolder folder;
    writeAudio(folder / "in.wav", testing_support::noise(2, 5000, 5), kRate);
    const Outcome run =
        runOpfx({"render", kFaulty, folder / "in.wav", folder / "out.wav", "-p", "0=1", "--block", "100"});
    // Status 2 sets a crash apart from the 1 that a refused overwrite gives.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    // With only the input left in the folder, the unfinished output must have been removed.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"});
}

TEST(Render, ParametersAndProgramsReachThePlugin) {
    // The probe keeps one value per program; the faulty effect's value picks NaN.
    TempFolder folder;
    writeAudio(folder / "in.wav", testing_support::noise(2, 100, 5), kRate);
    // The name is matched without regard to case or to the spaces around it and around the value.
    const Outcome byName =
        runOpfx({"render", kFaulty, folder / "in.wav", folder / "a.wav", "-p", "  FAULT = 0.3 ", "--tail", "0"});
    EXPECT_NE(byName.out.find("NaN 1,"), std::string::npos) << byName.out << byName.err;
    // Both options set parameter 0. Had 0.8 stayed in force the count of NaN could differ; 0.1
    // gives none.
    const Outcome byIndex =
        runOpfx({"render", kFaulty, folder / "in.wav", folder / "b.wav", "-p", "0=0.8", "-p", "0=0.1"});
    EXPECT_NE(byIndex.out.find("NaN 0,"), std::string::npos) << "the last value given wins: " << byIndex.out;
    // Only the exit status is checked here, so this shows that the program number is accepted and
    // not how it sounds.
    EXPECT_EQ(runOpfx({"render", kProbe, folder / "in.wav", folder / "c.wav", "--program", "7"}).status, 0);
}

TEST(Render, HelpAndVersion) {
    const Outcome help = runOpfx({"render", "--help"});
    EXPECT_EQ(help.status, 0);
    // The last entry is a phrase from the help text and not an option.
    for (const char* option : {"--program", "--param", "--block", "--tail", "--replacing", "--accumulate", "--mix",
                               "--format", "--bits", "--dither", "--timeout", "--strict", "--overwrite", "--quiet",
                               "--then", "--channels", "--sidechain", "longest delay"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const Outcome version = runOpfx({"--version"});
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(version.out.rfind("opfx ", 0), 0u) << version.out;
    for (const char* command : {"list", "info", "demo", "diff"}) {
        EXPECT_EQ(runOpfx({command, "--help"}).status, 0) << command;
    }
}

}  // namespace
}  // namespace cli_test
