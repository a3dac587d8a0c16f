// opfx render with --then: a chain run in one pass gives exactly what single
// renders one after the other give with the same block size and 32-bit float
// files, whatever the plug-ins' channels, latencies and tails; and the chain's
// own mistakes are refused.
#include <gtest/gtest.h>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

constexpr int kRate = 44100;

struct Stage {
    std::string plugin;
    // In a chain these follow the plug-in they belong to, and in the single renders they go to
    // that plug-in's own command.
    std::vector<std::string> options;  // its own; SIDE stands for the side-chain file
};

struct ChainCase {
    const char* what;
    int inputChannels;
    std::vector<Stage> stages;
    // Settings such as the block size must be equal on both sides, because a plug-in may give
    // other samples when its calls are cut differently.
    std::vector<std::string> options;       // of the whole render, and of every single render
    std::vector<std::string> firstOptions;  // of the whole render, and of the first single render only
    // The first and later options differ because a chain adds a fixed tail once, at its start.
    // Single renders need --tail 0.1 on the first, 4410 frames at 44100 Hz, and --tail 0 on the
    // rest, or each would lengthen the sound again.
    std::vector<std::string> laterOptions;  // of the single renders after the first
};

std::vector<std::string> withFiles(const std::vector<std::string>& options, const TempFolder& folder) {
    std::vector<std::string> out;
    // The side-chain file lives in a folder made anew for each case, so the table cannot hold its
    // path. Other options are copied as they are.
    for (const std::string& option : options) out.push_back(option == "SIDE" ? folder / "side.wav" : option);
    return out;
}

void append(std::vector<std::string>& args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
}

TEST(Chain, EqualsSingleRendersOneAfterTheOther) {
    // The cases vary what has to be passed along between plug-ins: the channel count, the latency
    // to take out and the tail to add. Getting any of them wrong at one joint changes the length
    // or the samples of the final file.
    const ChainCase cases[] = {
        {"1 to 2, then 2 to 2, then 1 to 1 once per channel, with our plug-ins' tails",
         1,
         {{plugin("simplechorus"), {}}, {plugin("leveler"), {"-p", "0=0.8"}}, {plugin("paraeq"), {"-p", "1=0.9"}}},
         {"--block", "300"},
         {},
         {}},
        {"latency taken out in the middle, then a reported tail", 2,
         {{testPlugin("cli_odd"), {}}, {testPlugin("cli_faulty"), {}}, {testPlugin("cli_echo"), {}}},
         {"--block", "100"},
         {},
         {}},
        {"a fixed tail goes to the first plug-in; a side-chain file and a channel list later on", 2,
         {{testPlugin("cli_sidechain"), {}},
          {testPlugin("cli_odd"), {"--channels", "2,1"}},
          {testPlugin("cli_sidechain"), {"--sidechain", "SIDE"}}},
         {"--block", "512"},
         {"--tail", "0.1"},
         {"--tail", "0"}},
    };
    for (const ChainCase& c : cases) {
        TempFolder folder;
        writeAudio(folder / "in.wav", testing_support::noise(c.inputChannels, 5000, 21, 0.4f), kRate);
        // One channel and 3000 frames against the input's 5000, so the side-chain runs out while
        // the main sound is still going.
        writeAudio(folder / "side.wav", testing_support::noise(1, 3000, 22, 0.3f), kRate);

        std::vector<std::string> chain{"render", c.stages[0].plugin, folder / "in.wav", folder / "chain.wav",
                                       "--quiet"};
        // Options of the whole render must stand before the first --then, since whatever follows a
        // --then is read as belonging to the plug-in named there.
        append(chain, withFiles(c.stages[0].options, folder));
        append(chain, c.options);
        append(chain, c.firstOptions);
        for (std::size_t k = 1; k < c.stages.size(); ++k) {
            chain.push_back("--then");
            chain.push_back(c.stages[k].plugin);
            append(chain, withFiles(c.stages[k].options, folder));
        }
        const Outcome whole = runOpfx(chain);
        ASSERT_EQ(whole.status, 0) << c.what << ": " << whole.err;

        // Each single render reads the file the one before it wrote, so this path moves forward
        // once per plug-in and ends at the final result.
        std::string previous = folder / "in.wav";
        for (std::size_t k = 0; k < c.stages.size(); ++k) {
            const std::string next = folder / ("single" + std::to_string(k) + ".wav");
            std::vector<std::string> single{"render", c.stages[k].plugin, previous, next, "--quiet"};
            append(single, withFiles(c.stages[k].options, folder));
            append(single, c.options);
            append(single, k == 0 ? c.firstOptions : c.laterOptions);
            const Outcome run = runOpfx(single);
            // The next render needs this file, so a failure ends the test instead of causing a row
            // of misleading ones.
            ASSERT_EQ(run.status, 0) << c.what << ", plug-in " << k << ": " << run.err;
            previous = next;
        }
        const Audio chained = readAudio(folder / "chain.wav");
        const Audio sequential = readAudio(previous);
        // Channels and frames are compared on their own first, because the comparison of all
        // samples says only that something differs, not what.
        EXPECT_EQ(chained.samples.channels(), sequential.samples.channels()) << c.what;
        EXPECT_EQ(chained.samples.frames(), sequential.samples.frames()) << c.what;
        // Exact equality is possible because the files in between hold 32-bit floats, so writing
        // and reading them back rounds nothing.
        EXPECT_TRUE(chained.samples == sequential.samples) << c.what;
        EXPECT_EQ(chained.format, kFloatWav) << c.what;
    }
}

TEST(Chain, NotesNameThePluginTheyAreAbout) {
    TempFolder folder;
    writeAudio(folder / "in.wav", testing_support::noise(2, 500, 23), kRate);
    // There is no --quiet here, unlike in the comparison above, so notes reach standard error. The
    // first plug-in delivers two channels, which leaves the third input of cli_sidechain unfed.
    const Outcome run = runOpfx({"render", testPlugin("cli_faulty"), folder / "in.wav", folder / "out.wav", "--tail",
                                 "0", "--then", testPlugin("cli_sidechain")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The whole text is compared, so a note about cli_faulty, or one that names no plug-in, would
    // fail the test too.
    EXPECT_EQ(run.err,
              "opfx: note: cli_sidechain: input 3 is a side-chain and gets silence (--sidechain FILE feeds it)\n");
    // With --tail 0 given once for the whole chain, the second plug-in must not add a tail of its
    // own.
    EXPECT_EQ(readAudio(folder / "out.wav").samples.frames(), 500);
}

struct Refusal {
    std::vector<std::string> then;
    int status;
    std::string message;
};

TEST(Chain, MistakesInTheChainAreRefusedWithOneLine) {
    TempFolder folder;
    writeAudio(folder / "in.wav", testing_support::noise(2, 500, 24), kRate);
    // In the second row the word after --then is an option, which must not be taken for a plug-in
    // name. The --bits row uses a valid option in the wrong place, and its message has to say
    // where it belongs. The last row lists three channels for a plug-in with two inputs.
    const Refusal refusals[] = {
        {{"--then"}, 1, "give the plug-in to chain right after --then"},
        {{"--then", "--program", "1"}, 1, "give the plug-in to chain right after --then"},
        {{"--then", testPlugin("cli_faulty"), "--bits", "16"}, 1,
         "'--bits 16' is not for a chained plug-in; options of the whole render go before the first --then"},
        {{"--then", testPlugin("cli_faulty"), "-p", "nosuch=0.5"}, 1, "nosuch"},
        {{"--then", testPlugin("cli_faulty"), "--program", "x"}, 1, "the program is a whole number"},
        {{"--then", folder / "missing.so"}, 1, "missing.so"},
        {{"--then", testPlugin("cli_faulty"), "--channels", "1,2,1"}, 1, "the plug-in has 2 inputs"},
    };
    for (const Refusal& r : refusals) {
        // This part is a valid render by itself, so the refusal can only come from the words added
        // after it.
        std::vector<std::string> args{"render", testPlugin("cli_faulty"), folder / "in.wav", folder / "out.wav"};
        append(args, r.then);
        const Outcome run = runOpfx(args);
        EXPECT_EQ(run.status, r.status) << r.message << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        // The cases share one folder. That works because none may write the output, so each later
        // case starts from the same files.
        EXPECT_FALSE(fs::exists(folder / "out.wav")) << r.message;
    }
}

}  // namespace
}  // namespace cli_test
