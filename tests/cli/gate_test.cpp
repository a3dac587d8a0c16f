// opfx with the noise gate: its renders equal the host library's own
// processing of the same samples, and list, info and demo show it.
#include <gtest/gtest.h>

#include <functional>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

// Runs the opfx command on the gate and checks its files and printed text. The render tests write
// a WAV, run the command, then drive the same plug-in directly through the host library and demand
// identical samples. For that to hold, both sides need the same rate, block size, processing call
// and settings. The remaining tests check the text of list and info, and the files that demo
// leaves behind.
constexpr int kRate = 48000;
const std::string kGate = plugin("noisegate");

// Loud noise, then a quiet stretch the gate closes on, then loud again.
host::AudioBuffers gatedSignal() {
    // The seed is fixed, so the command and the direct run can be compared on a repeatable signal.
    host::AudioBuffers signal = testing_support::noise(2, 6000, 11, 0.6f);
    for (int c = 0; c < 2; ++c) {
        // A factor of 0.001 is 60 dB down, for frames 2000 to 3999 of the 6000.
        for (int i = 2000; i < 4000; ++i) signal.at(c, i) *= 0.001f;
    }
    return signal;
}

// One setting told twice: as command options, and as the block size, call and setup for the direct
// run. Change one side and the other must follow.
struct GateCase {
    std::vector<std::string> options;
    int block;
    host::ProcessCall call;
    std::function<void(host::Plugin&)> setup;  // what the options do, after rate and block size
};

TEST(GateRender, EqualsTheHostLibraryProcessingTheSameSamples) {
    // The first case gives no options, so it also pins the command's defaults: blocks of 512 and
    // replacing. The others mix names and indices: " threshold =0.7" must reach parameter 0
    // despite its blanks and small letter, and "RELEASE=1" parameter 3.
    const GateCase cases[] = {
        {{}, 512, host::ProcessCall::replacing, [](host::Plugin&) {}},
        {{"--block", "100", "--accumulate", "--program", "3", "--param", " threshold =0.7", "-p", "1=0.25"},
         100,
         host::ProcessCall::accumulating,
         [](host::Plugin& p) {
             p.setProgram(3);
             p.setParameter(0, 0.7f);
             p.setParameter(1, 0.25f);
         }},
        {{"--block", "1", "--replacing", "-p", "RELEASE=1", "-p", "Master=0.5"},
         1,
         host::ProcessCall::replacing,
         [](host::Plugin& p) {
             p.setParameter(3, 1.0f);
             p.setParameter(4, 0.5f);
         }},
    };
    const host::AudioBuffers input = gatedSignal();
    for (const auto& c : cases) {
        TempFolder folder;
        writeAudio(folder / "in.wav", input, kRate);
        // The host library keeps denormal numbers; so must the render it is compared with.
        std::vector<std::string> args{"render", kGate, folder / "in.wav", folder / "out.wav", "--keep-denormals"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome run = runOpfx(args);
        // Stops here on failure, since the output file read below may not exist.
        ASSERT_EQ(run.status, 0) << run.err;

        auto gate = host::Plugin::load(kGate);
        // Rate and block size come first, then the options, then resume(), so the gate is fully
        // set before it processes.
        gate->setSampleRate(kRate);
        gate->setBlockSize(c.block);
        c.setup(*gate);
        gate->resume();
        host::AudioBuffers expected(2, input.frames());
        // The last block may be short: 6000 frames in blocks of 512 are 11 full ones and one of
        // 368.
        gate->runBlocks(c.call, input, expected, c.block);

        const Audio out = readAudio(folder / "out.wav");
        EXPECT_EQ(out.samples.frames(), input.frames()) << "dynamics get no tail";
        // Exact equality with no tolerance, so a single differing bit in a sample value shows up.
        EXPECT_TRUE(out.samples == expected) << "block " << c.block;
    }
}

TEST(GateRender, MonoFileFeedsBothInputsAndThreeChannelsAreRefused) {
    TempFolder folder;
    const host::AudioBuffers mono = testing_support::noise(1, 3000, 4);
    writeAudio(folder / "mono.wav", mono, kRate);
    ASSERT_EQ(runOpfx({"render", kGate, folder / "mono.wav", folder / "out.wav"}).status, 0);
    host::AudioBuffers both(2, mono.frames());
    // The reference for a mono file is the same samples on both inputs.
    both.channel(0) = both.channel(1) = mono.channel(0);
    auto gate = host::Plugin::load(kGate);
    gate->setSampleRate(kRate);
    gate->setBlockSize(512);
    gate->resume();
    host::AudioBuffers expected(2, mono.frames());
    gate->runBlocks(host::ProcessCall::replacing, both, expected, 512);
    EXPECT_TRUE(readAudio(folder / "out.wav").samples == expected);

    writeAudio(folder / "three.wav", testing_support::noise(3, 100), kRate);
    const Outcome refused = runOpfx({"render", kGate, folder / "three.wav", folder / "three-out.wav"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("takes 2 input channels"), std::string::npos) << refused.err;
}

TEST(GateRender, ListAndInfo) {
    // Column widths follow the other plug-ins of the folder.
    const Outcome list = runOpfx({"list", OPFX_PLUGIN_DIR});
    // Runs of blanks shrink to one and blanks at the start of a line go, so "  a   b" becomes "a
    // b" and the row can be matched whatever the column widths.
    std::string squeezed;
    for (const char c : list.out) {
        if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ' && squeezed.back() != '\n')) squeezed += c;
    }
    EXPECT_NE(squeezed.find("\nnoisegate.so Kq0m 2 in, 2 out can-mono can-replacing 32 programs 5 parameters\n"),
              std::string::npos)
        << list.out;

    // The plug-in is given by its bare name here, not by a path as in kGate.
    const Outcome info = runOpfx({"info", "noisegate"});
    ASSERT_EQ(info.status, 0) << info.err;
    // The hexadecimal ID is the four characters' codes in order: K 4B, q 71, 0 30, m 6D. Programs
    // 0 and 31 are the first and last of the 32, and the star marks the current one.
    for (const char* line :
         {"unique ID      Kq0m (0x4B71306D)\n", "flags          can-mono can-replacing\n",
          "      0  Threshold   -37.33  dB     0.300000\n", "      1  Ratio         0.01  :1     0.000000\n",
          "      2  Attack        6.89  mSec   0.500000\n", "      3  Release       6.89  mSec   0.500000\n",
          "      4  Master        0.00  dB     0.000000\n", "  *   0  Gate\n", "     31  Gate\n"}) {
        EXPECT_NE(info.out.find(line), std::string::npos) << line << "in:\n" << info.out;
    }
}

// The README's main command: every plug-in of the build gives its file.
TEST(GateRender, DemoRendersEveryBuiltPlugin) {
    TempFolder folder;
    const Outcome run = runOpfx({"demo", folder / "demo"});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const auto& entry : fs::directory_iterator(OPFX_PLUGIN_DIR)) {
        if (entry.path().extension() != ".so") continue;
        const std::string rendered = folder / ("demo/" + entry.path().stem().string() + ".wav");
        EXPECT_TRUE(fs::exists(rendered)) << rendered;
        // The newline before and the blank after tie the match to a whole name at the start of a
        // line.
        EXPECT_NE(run.out.find("\n" + entry.path().stem().string() + " "), std::string::npos) << run.out;
    }
    // The loop above would pass on a folder without plug-ins; this line would not.
    EXPECT_TRUE(fs::exists(folder / "demo/noisegate.wav"));
}

}  // namespace
}  // namespace cli_test
