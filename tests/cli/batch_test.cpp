// opfx batch: many files with the same settings, each rendered as a render of
// its own would be; a file that fails (a corrupt input, a plug-in crash) is
// reported and costs only itself; mistakes on the command line stop the batch
// before any output is written.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

constexpr int kRate = 44100;
const std::string kProbe = testPlugin("probe_first");  // 1 in, 2 out: adds input 0 to output 0
const std::string kFaulty = testPlugin("cli_faulty");  // 2 in, 2 out; Fault 1 crashes on the third block

// Every file under a folder, by path from it.
std::vector<std::string> filesUnder(const fs::path& folder) {
    // Only regular files are listed, so an empty folder left in the output would not show. A
    // folder that does not exist makes the iterator throw.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) found.push_back(entry.path().lexically_relative(folder).string());
    // The iterator promises no order, and the tests compare with lists written in sorted order.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(Batch, EqualsSingleRendersKeepsFolderPathsAndSurvivesACorruptInput) {
    TempFolder folder;
    fs::create_directories(folder.path() / "in/sub");
    // The inputs differ in channels, length, rate and format, so a setting carried over from one
    // file to the next would make a batch result differ from its single render.
    writeAudio(folder / "in/a.wav", testing_support::noise(2, 3000, 1), kRate);
    writeAudio(folder / "in/sub/b.flac", testing_support::noise(1, 2000, 2), 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    writeBytes(folder / "in/sub/broken.wav", "RIFF, but no audio");
    // Inputs found in a folder are picked by kind, so this file is neither rendered nor counted as
    // a failure: the total is 4, made up of a.wav, b.flac, broken.wav and single.wav.
    writeBytes(folder / "in/notes.txt", "not audio, not taken from a folder");
    writeAudio(folder / "single.wav", testing_support::noise(2, 700, 3), kRate);
    // Both the batch and the single renders get exactly these options, so a difference in sound
    // can only come from the way the files are run.
    const std::vector<std::string> settings{"--param", "1=0.5", "--tail", "0.01", "--bits", "24"};

    std::vector<std::string> args{"batch", kProbe, folder / "out", folder / "in", folder / "single.wav", "--jobs",
                                  "2"};
    args.insert(args.end(), settings.begin(), settings.end());
    const Outcome batch = runOpfx(args);
    EXPECT_EQ(batch.status, 2) << "one file failed\n" << batch.err;
    // A file found in a folder keeps its path below that folder, while one named directly lands
    // under its own name. The broken input leaves nothing, not even a partial file.
    EXPECT_EQ(filesUnder(folder.path() / "out"), (std::vector<std::string>{"a.wav", "single.wav", "sub/b.flac"}));
    EXPECT_NE(batch.err.find("sub/broken.wav: cannot read"), std::string::npos) << batch.err;
    EXPECT_EQ(batch.err.find("notes.txt"), std::string::npos) << batch.err;
    EXPECT_NE(batch.out.find("rendered 3 of 4 files (1 failed) with 2 jobs"), std::string::npos) << batch.out;

    const std::vector<std::pair<std::string, std::string>> rendered{
        {"in/a.wav", "out/a.wav"}, {"in/sub/b.flac", "out/sub/b.flac"}, {"single.wav", "out/single.wav"}};
    for (const auto& [input, output] : rendered) {
        // The extension is kept because it decides the output format: the result for b.flac has to
        // be compared with a FLAC render, not a WAV one.
        const std::string alone = folder / ("alone" + fs::path(input).extension().string());
        std::vector<std::string> single{"render", kProbe, folder / input, alone, "--quiet"};
        single.insert(single.end(), settings.begin(), settings.end());
        // Without this render there is nothing to compare with, so the test stops here.
        ASSERT_EQ(runOpfx(single).status, 0) << input;
        EXPECT_TRUE(sameAudio(folder / output, alone)) << input << " as a render of its own gives it";
        // a.wav and single.wav both use alone.wav, and a render refuses to write over an existing
        // file.
        fs::remove(alone);
    }
}

TEST(Batch, APluginCrashCostsOnlyItsFileAndLeavesNothingBehind) {
    TempFolder folder;
    fs::create_directories(folder.path() / "in");
    // Two blocks of 100 frames and no tail: the faulty effect never reaches its third call.
    writeAudio(folder / "in/short.wav", testing_support::noise(2, 200, 1), kRate);
    // 5000 frames make 50 blocks of 100, so the crash comes at the third with most of the file
    // still to do.
    writeAudio(folder / "in/long.wav", testing_support::noise(2, 5000, 2), kRate);
    // The zero tail matters as much as the block size: added silence would give short.wav a third
    // block and crash it too. With one job the two files are not rendered side by side, so the
    // good one has to get through in the same run of work as the crash.
    const Outcome run = runOpfx({"batch", kFaulty, folder / "out", folder / "in", "-p", "0=1", "--block", "100",
                                 "--tail", "0", "--jobs", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(filesUnder(folder.path() / "out"), std::vector<std::string>{"short.wav"}) << "no temporary file left";
    EXPECT_NE(run.err.find("long.wav: "), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("rendered 1 of 2 files (1 failed)"), std::string::npos) << run.out;
}

TEST(Batch, MistakesOnTheCommandLineStopItBeforeAnyOutput) {
    TempFolder folder;
    fs::create_directories(folder.path() / "in/sub");
    writeAudio(folder / "in/a.wav", testing_support::noise(2, 100, 1), kRate);
    writeAudio(folder / "in/sub/a.wav", testing_support::noise(2, 100, 1), kRate);
    writeAudio(folder / "b.wav", testing_support::noise(2, 100, 1), kRate);
    fs::create_directories(folder.path() / "out");
    writeAudio(folder / "out/b.wav", testing_support::noise(2, 100, 1), kRate);
    const std::string out = folder / "out";
    const std::string in = folder / "in";
    const std::string b = folder / "b.wav";
    // The later file lists compare names only, so the bytes are kept to show at the end that
    // out/b.wav was not rewritten.
    const std::string existing = fileBytes(folder / "out/b.wav");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Given as files, in/a.wav and in/sub/a.wav would both become out/a.wav; given through their
    // folder they would stay apart as a.wav and sub/a.wav. The row that renders into the input
    // folder carries --overwrite so that it gets past the check for existing files and reaches the
    // one about replacing its own input.
    const std::vector<Case> cases{
        {{"batch", kProbe, out, in, "--param", "Nope=1"}, "no parameter 'Nope'"},
        {{"batch", kProbe, out, in, "--block", "0"}, "--block"},
        {{"batch", kProbe, out, b}, "exists; give --overwrite"},
        {{"batch", kProbe, out, in + "/a.wav", in + "/sub/a.wav"}, "would both be rendered to"},
        {{"batch", kProbe, folder / "in", in + "/a.wav", "--overwrite"}, "would replace its own input"},
        {{"batch", kProbe, out, folder / "empty-folder"}, "no audio files"},
        {{"batch", "no-such-plugin", out, in}, "no-such-plugin"},
        {{"batch", kProbe, out, "-"}, "not standard input"},
    };
    // The list above holds only the path, so creating the folder here is early enough. It must
    // exist before the runs, because the expected message is about finding no audio in it.
    fs::create_directories(folder.path() / "empty-folder");
    for (const Case& each : cases) {
        const Outcome run = runOpfx(each.args);
        EXPECT_EQ(run.status, 1) << each.args.back() << "\n" << run.err;
        // Most rows pass a folder with two inputs, so a mistake found only while rendering would
        // be reported twice.
        EXPECT_EQ(lineCount(run.err), 1) << "one message, not one per file\n" << run.err;
        EXPECT_NE(run.err.find(each.message), std::string::npos) << run.err;
        // The rows share one output folder, so it must be back to its single starting file after
        // each of them.
        EXPECT_EQ(filesUnder(folder.path() / "out"), std::vector<std::string>{"b.wav"}) << each.args.back();
    }
    EXPECT_EQ(fileBytes(folder / "out/b.wav"), existing);
}

}  // namespace
}  // namespace cli_test
