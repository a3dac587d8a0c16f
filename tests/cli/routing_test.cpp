// How opfx render feeds a plug-in's inputs beyond the usual cases: side-chain
// inputs (silence, or the --sidechain file), one instance per channel for a
// mono plug-in with a side-chain, and --channels lists; and the notes and
// refusals that go with them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

// Checks which signal reaches each plug-in input by rendering through effects whose output reveals
// it. A table row gives the options and a function that builds the expected buffer from the same
// noise that was written to disk, out of small per-frame signals which plusSide adds up. Two
// further tables of options and messages are not needed: notes are compared whole in the same
// rows, and refusals have a table of their own. The last test puts a real compressor through the
// same command when it is installed.
constexpr int kRate = 44100;
const std::string kSide = testPlugin("cli_sidechain");          // 3 in (the third a side-chain), 2 out
const std::string kSideMono = testPlugin("cli_sidechain_mono");  // 2 in (the second a side-chain), 1 out
const std::string kOdd = testPlugin("cli_odd");                  // 1 in, 1 out: a delay it compensates
const std::string kProbe = testPlugin("probe_first");            // 1 in, 2 out: adds input 0 to output 0
constexpr int kFrames = 2000;

// The signal a feed gives: one channel of a source, silence past its end.
float sampleOf(const host::AudioBuffers& source, int channel, int frame) {
    // The mono side-chain has 1500 frames against 2000 of input, so frames 1500 to 1999 read as 0.
    return frame < source.frames() ? source.at(channel, frame) : 0.0f;
}

// What the side-chain effects give: each main input plus the side-chain, the
// one given for every instance or one for each.
using Signal = std::function<float(int)>;
// Makes one output channel for each main signal. The sides must number either one, shared by all
// channels, or as many as the mains.
host::AudioBuffers plusSide(const std::vector<Signal>& mains, const std::vector<Signal>& sides) {
    host::AudioBuffers out(static_cast<std::int32_t>(mains.size()), kFrames);
    for (std::size_t c = 0; c < mains.size(); ++c) {
        const Signal& side = sides[sides.size() == 1 ? 0 : c];
        // The sum is a plain float addition, since the render is compared with it sample for
        // sample.
        for (int i = 0; i < kFrames; ++i) out.at(static_cast<std::int32_t>(c), i) = mains[c](i) + side(i);
    }
    return out;
}

// The input files on disk together with the buffers they were written from. The signals it hands
// out point back into it, so it has to outlive them and stay where it is.
struct Files {
    TempFolder folder;
    host::AudioBuffers input = testing_support::noise(2, kFrames, 11, 0.4f);
    host::AudioBuffers monoSide = testing_support::noise(1, 1500, 12, 0.3f);  // shorter than the input
    host::AudioBuffers stereoSide = testing_support::noise(2, kFrames, 13, 0.3f);
    Files() {
        writeAudio(folder / "in.wav", input, kRate);
        writeAudio(folder / "side1.wav", monoSide, kRate);
        writeAudio(folder / "side2.wav", stereoSide, kRate);
    }
    // Channels count from 0 here but from 1 in --channels, so in(1) is the channel that the
    // command line calls 2.
    Signal in(int c) const {
        return [this, c](int i) { return input.at(c, i); };
    }
    // Holds the source by reference, so a caller has to pass a buffer that lives on, such as a
    // member of this struct.
    Signal side(const host::AudioBuffers& source, int c) const {
        return [&source, c](int i) { return sampleOf(source, c, i); };
    }
};

const Signal kSilence = [](int) { return 0.0f; };

// One successful render. The expected buffer is a function because the table is built before the
// files and their noise exist.
struct RoutingCase {
    const char* what;
    std::string plugin;
    std::vector<std::string> options;  // with SIDE1 and SIDE2 for the side-chain files
    std::function<host::AudioBuffers(const Files&)> expected;
    std::string note;  // the whole of standard error
};

// Inputs are numbered from 1 in the notes, so input 3 has index 2. The compressor test expects the
// same text.
const std::string kSilentSide = "opfx: note: input 3 is a side-chain and gets silence (--sidechain FILE feeds it)\n";

TEST(Routing, SideChainsAndChannelListsFeedTheInputsTheySay) {
    const RoutingCase cases[] = {
        {"a side-chain gets silence, the stereo file stays stereo", kSide, {},
         [](const Files& f) { return plusSide({f.in(0), f.in(1)}, {kSilence}); }, kSilentSide},
        {"a mono side-chain file feeds it in step, silence after its end", kSide, {"--sidechain", "SIDE1"},
         [](const Files& f) { return plusSide({f.in(0), f.in(1)}, {f.side(f.monoSide, 0)}); }, ""},
        {"a stereo side-chain file for one side-chain input gives its first channel", kSide, {"--sidechain", "SIDE2"},
         [](const Files& f) { return plusSide({f.in(0), f.in(1)}, {f.side(f.stereoSide, 0)}); },
         "opfx: note: the side-chain file's channel 2 is dropped (--channels can mix it in)\n"},
        {"a mono plug-in with a side-chain runs once per channel", kSideMono, {},
         [](const Files& f) { return plusSide({f.in(0), f.in(1)}, {kSilence}); },
         "opfx: note: input 2 is a side-chain and gets silence (--sidechain FILE feeds it)\n"},
        {"each instance takes its own channel of a stereo side-chain file", kSideMono, {"--sidechain", "SIDE2"},
         [](const Files& f) {
             // Two sides for two mains, so plusSide pairs each instance with its own side-chain
             // channel.
             return plusSide({f.in(0), f.in(1)}, {f.side(f.stereoSide, 0), f.side(f.stereoSide, 1)});
         },
         ""},
        {"--channels swaps the file's channels and silences the side-chain", kSide, {"--channels", "2,1,-"},
         [](const Files& f) { return plusSide({f.in(1), f.in(0)}, {kSilence}); }, ""},
        {"--channels feeds a file channel to the side-chain", kSide, {"--channels", "1,1,2"},
         [](const Files& f) { return plusSide({f.in(0), f.in(0)}, {f.in(1)}); }, ""},
        {"--channels mixes, and takes the side-chain file's channels", kSide,
         {"--sidechain", "SIDE2", "--channels", "1+2,-,s2"},
         [](const Files& f) {
             // A mix is the mean and not the sum: 0.25 and 0.5 give 0.375. It is worked out in
             // double and narrowed once, to match exactly.
             const auto mix = [&f](int i) {
                 return static_cast<float>((static_cast<double>(f.input.at(0, i)) + f.input.at(1, i)) / 2.0);
             };
             // The dash in the list silences the second main input, so output 2 carries the
             // side-chain alone.
             return plusSide({mix, kSilence}, {f.side(f.stereoSide, 1)});
         },
         "opfx: note: the side-chain file's channel 1 is dropped; input 1 gets the mix of 1+2\n"},
        {"a list twice the inputs runs two instances", kOdd, {"--channels", "2,1"},
         [](const Files& f) {
             // Two entries for a plug-in with one input make two instances, and each gives one
             // output channel. The input is expected back without any shift, which holds only if
             // the plug-in's delay is compensated.
             host::AudioBuffers out(2, kFrames);
             out.channel(0) = f.input.channel(1);
             out.channel(1) = f.input.channel(0);
             return out;
         },
         ""},
        {"a one-entry list for a mono plug-in keeps one channel", kOdd, {"--channels", "2"},
         [](const Files& f) {
             // One entry means one instance, so a stereo file comes out as mono.
             host::AudioBuffers out(1, kFrames);
             out.channel(0) = f.input.channel(1);
             return out;
         },
         "opfx: note: the input's channel 1 is dropped\n"},
    };
    // One set of files serves all the cases, which is why each render below needs --overwrite.
    const Files files;
    for (const RoutingCase& c : cases) {
        std::vector<std::string> args{"render", c.plugin, files.folder / "in.wav", files.folder / "out.wav",
                                      "--tail", "0", "--quiet", "--overwrite"};
        for (const std::string& option : c.options) {
            // The table holds placeholders because the temporary folder's path is known only now.
            args.push_back(option == "SIDE1"   ? files.folder / "side1.wav"
                           : option == "SIDE2" ? files.folder / "side2.wav"
                                               : option);
        }
        const Outcome run = runOpfx(args);
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        EXPECT_EQ(run.err, c.note) << c.what;
        // Compares entire buffers, so a wrong number of channels or frames fails as well as a
        // wrong sample.
        EXPECT_TRUE(readAudio(files.folder / "out.wav").samples == c.expected(files)) << c.what;
    }
}

TEST(Routing, AChannelListOfAProbeFeedsItsOneInput) {
    const Files files;
    const Outcome run = runOpfx({"render", kProbe, files.folder / "in.wav", files.folder / "out.wav", "--tail", "0",
                                 "--quiet", "--channels", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "opfx: note: the input's channel 1 is dropped\n");
    // The probe adds its input to output 0, so that channel alone shows which file channel was
    // fed.
    EXPECT_EQ(readAudio(files.folder / "out.wav").samples.channel(0), files.input.channel(1));
}

// One render that has to fail. The message is a part of the error line and not the whole of it.
struct Refusal {
    std::string plugin;
    std::vector<std::string> options;
    int status;
    std::string message;
};

TEST(Routing, RoutingMistakesAreRefusedWithOneLine) {
    const Files files;
    host::AudioBuffers otherRate(1, 100);
    // Its rate differs from the 44100 Hz of the input, which is what the 48K row needs.
    writeAudio(files.folder / "48k.wav", otherRate, 48000);
    // Status 1 goes with options that do not fit the plug-in, the input or each other, and 2 with
    // a side-chain file that cannot be used: one at the wrong rate, one that does not exist.
    const Refusal refusals[] = {
        {kSide, {"--channels", "3,1,-"}, 1, "--channels: 3: the input has 2 channels"},
        {kSide, {"--channels", "1,2,s1"}, 1, "--channels: s1 needs --sidechain FILE"},
        {kSide, {"--channels", "1,x,-"}, 1, "'x' is not a channel"},
        {kSide, {"--channels", "1,,-"}, 1, "'' is not a channel"},
        {kSide, {"--channels", "1,2"}, 1, "the plug-in has 3 inputs, so give 3 entries"},
        {kSide, {"--channels", "0,1,-"}, 1, "'0' is not a channel"},
        {kSideMono, {"--channels", "1,-", "--mix"}, 1, "excludes"},
        {kOdd, {"--sidechain", "SIDE1"}, 1, "--sidechain: the plug-in has no side-chain inputs"},
        {kSide, {"--sidechain", "48K"}, 2, "runs at 48000 Hz, the input at 44100 Hz"},
        {kSide, {"--sidechain", "MISSING"}, 2, "missing.wav"},
    };
    for (const Refusal& r : refusals) {
        // There is no --overwrite here: a refusal must leave no output, so each case finds the
        // folder without one.
        std::vector<std::string> args{"render", r.plugin, files.folder / "in.wav", files.folder / "out.wav"};
        for (const std::string& option : r.options) {
            args.push_back(option == "SIDE1"     ? files.folder / "side1.wav"
                           : option == "48K"     ? files.folder / "48k.wav"
                           : option == "MISSING" ? files.folder / "missing.wav"
                                                 : option);
        }
        const Outcome run = runOpfx(args);
        EXPECT_EQ(run.status, r.status) << r.message << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(files.folder / "out.wav")) << r.message;
    }
}

// A real compressor with a side-chain input (zam-plugins): a loud side-chain
// file pulls a quiet stereo input down, silence does not.
TEST(Routing, DebianCompressorListensToTheSideChainFile) {
    const std::string compressor = "/usr/lib/vst/ZamCompX2-vst.so";
    if (!fs::exists(compressor))
        GTEST_SKIP() << "Debian package zam-plugins is not installed (no " << compressor << ")";
    TempFolder folder;
    // Both files are at 48000 Hz, since a side-chain at another rate than the input is refused.
    writeAudio(folder / "quiet.wav", testing_support::noise(2, 48000, 3, 0.1f), 48000);
    writeAudio(folder / "loud.wav", testing_support::noise(1, 48000, 4, 0.9f), 48000);
    // Both renders share these settings, so only the side-chain can explain a difference in level.
    const std::vector<std::string> settings{"--tail", "0", "-p", "Sidechain=1", "-p", "Threshold=0.3", "-p", "Ratio=1"};
    // Gives one level for the whole file, the root of the mean square over all channels and
    // frames, summed in double.
    const auto rms = [&folder](const std::string& name) {
        const host::AudioBuffers audio = readAudio(folder / name).samples;
        double sum = 0.0;
        for (int c = 0; c < audio.channels(); ++c) {
            for (const float x : audio.channel(c)) sum += static_cast<double>(x) * x;
        }
        return std::sqrt(sum / (static_cast<double>(audio.channels()) * audio.frames()));
    };
    std::vector<std::string> args{"render", compressor, folder / "quiet.wav", folder / "silent.wav"};
    args.insert(args.end(), settings.begin(), settings.end());
    const Outcome silent = runOpfx(args);
    ASSERT_EQ(silent.status, 0) << silent.err;
    EXPECT_EQ(silent.err, kSilentSide);
    args = {"render", compressor, folder / "quiet.wav", folder / "fed.wav", "--sidechain", folder / "loud.wav"};
    args.insert(args.end(), settings.begin(), settings.end());
    const Outcome fed = runOpfx(args);
    ASSERT_EQ(fed.status, 0) << fed.err;
    EXPECT_EQ(readAudio(folder / "fed.wav").samples.channels(), 2);
    // A lower limit for the render without a side-chain signal; if that were nearly silent too,
    // the comparison below would prove little.
    EXPECT_GT(rms("silent.wav"), 0.05);
    // Less than half the level is a drop of more than 6 dB.
    EXPECT_LT(rms("fed.wav"), 0.5 * rms("silent.wav"));
}

}  // namespace
}  // namespace cli_test
