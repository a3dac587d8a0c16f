// Plug-ins that misbehave while being read, late latencies, odd texts and the
// other entry name, through list, info and render.
#include <gtest/gtest.h>

#include "tests/cli/cli_harness.h"

namespace cli_test {
namespace {

const std::string kOdd = testPlugin("cli_odd");  // mono, delays by 64 frames, says so after a first block
constexpr int kRate = 44100;
// Must equal kDelay in odd_effect.cpp, since the expected click positions are computed from it.
constexpr int kDelay = 64;

// The name may contain folders, as "deeper/below/other-entry.so" does, so its parent is created
// first. The plugin argument is a bare build name that goes through testPlugin here, not a path.
void place(const TempFolder& folder, const std::string& plugin, const std::string& name) {
    fs::create_directories((folder.path() / name).parent_path());
    fs::copy_file(testPlugin(plugin), folder.path() / name);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ListIsolated, NamesEachFileThatCouldNotBeReadAndListsTheOthers) {
    TempFolder folder;
    place(folder, "cli_odd", "odd.so");
    place(folder, "cli_odd_entry_crash", "crash.so");
    place(folder, "cli_odd_entry_hang", "hang.so");
    place(folder, "cli_odd_absurd_counts", "absurd.so");
    place(folder, "cli_odd_vstpluginmain", "deeper/below/other-entry.so");
    // The link leads back to a folder above itself. A search that followed it without keeping
    // track would go round in circles or list other-entry.so again under a longer path.
    fs::create_directory_symlink(folder.path() / "deeper", folder.path() / "deeper/below/loop");
    // The hanging variant sleeps 300 times 100 ms, about 30 s, so the limit of 1 s is reached long
    // before its entry returns.
    const Outcome run = runOpfx({"list", folder.path().string(), "--timeout", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    // One line for each of the three files that fail: crash.so, hang.so and absurd.so.
    EXPECT_EQ(lineCount(run.err), 3) << run.err;
    EXPECT_TRUE(has(run.err, folder / "crash.so: crashed while being read (signal 11")) << run.err;
    EXPECT_TRUE(has(run.err, folder / "hang.so: gave no answer within 1 s and was stopped")) << run.err;
    EXPECT_TRUE(has(run.err, "absurd.so: the plug-in's record claims 2147483647 parameters, where 0 to 100000"))
        << run.err;
    // The folder's heading and the two readable plug-ins; a second visit through the link would
    // add a line.
    EXPECT_EQ(lineCount(run.out), 3) << run.out;
    EXPECT_TRUE(has(run.out, "  deeper/below/other-entry.so  Odd1  1 in, 1 out  can-replacing  1 program  1 parameter\n"))
        << run.out;
    // Names are shown relative to the listed folder and padded to the longest, here the 27
    // characters of deeper/below/other-entry.so.
    EXPECT_TRUE(has(run.out, "  odd.so                       Odd1")) << run.out;
}

TEST(ListIsolated, FailsWhenNoFileCouldBeRead) {
    TempFolder folder;
    place(folder, "cli_odd_entry_crash", "crash.so");
    const Outcome run = runOpfx({"list", folder.path().string()});
    // Status 2 needs every file to fail; the test above gets 0 with three failures because two
    // other files were readable.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, folder.path().string() + "\n  no plug-ins\n");
}

TEST(InfoOdd, RefusesARecordWithAbsurdCounts) {
    const Outcome run = runOpfx({"info", testPlugin("cli_odd_absurd_counts")});
    // The same claim that only costs a line in a listing is fatal here, and nothing of the record
    // may reach standard output.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_TRUE(has(run.err, "claims 2147483647 parameters")) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(InfoOdd, ZeroPaddingIsNoOverrunAndUtf8StaysUtf8) {
    const Outcome run = runOpfx({"info", kOdd});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "zero padding after the terminator is no overrun";
    // The effect returns its display with the single Windows-1252 byte B5 and its label with the
    // UTF-8 pair C2 B5. Both must come out as C2 B5: the first converted, the second not converted
    // twice.
    EXPECT_TRUE(has(run.out, "      0  Delay    64 \xC2\xB5s  \xC2\xB5s     0.000000\n")) << run.out;
    EXPECT_TRUE(has(run.out, "programs (* current)\n  *  0  Only\n")) << run.out;
}

TEST(InfoOdd, ShowsTheLatencyReadAfterAFirstBlock) {
    const Outcome run = runOpfx({"info", kOdd});
    // The effect sets its delay inside its processing loop, so info has to run a block before it
    // can report 64 rather than 0.
    EXPECT_TRUE(has(run.out, "initial delay  64 samples (0 before the first block)\n")) << run.out;
}

TEST(InfoOdd, FindsTheOtherEntryName) {
    const Outcome run = runOpfx({"info", testPlugin("cli_odd_vstpluginmain")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.out, "Odd1")) << run.out;
}

// A click in each channel of a stereo file; the mono plug-in runs once per channel.
host::AudioBuffers clicks(int frames) {
    host::AudioBuffers audio(2, frames);
    // Position, size and sign differ between the channels, so swapped or mixed channels would
    // show. Both values are exact in binary floating point, which allows comparison without a
    // tolerance.
    audio.at(0, 1000) = 0.5f;
    audio.at(1, 1500) = -0.25f;
    return audio;
}

TEST(RenderLatency, IsCompensatedByDefaultAndKeptOnRequest) {
    TempFolder folder;
    writeAudio(folder / "in.wav", clicks(3000), kRate);
    const Outcome aligned = runOpfx({"render", kOdd, folder / "in.wav", folder / "aligned.wav", "--tail", "0"});
    ASSERT_EQ(aligned.status, 0) << aligned.err;
    EXPECT_EQ(aligned.err, "") << "a stereo file through a mono plug-in drops nothing";
    EXPECT_TRUE(has(aligned.out, "plug-in latency 64 samples, compensated")) << aligned.out;
    // The effect moves the click from frame 1000 to 1064, and compensation must bring it back to
    // 1000.
    EXPECT_TRUE(readAudio(folder / "aligned.wav").samples == clicks(3000));

    // Blocks of 100 frames are no multiple of the 64-frame delay, so the delay line has to carry
    // over from block to block.
    const Outcome kept = runOpfx({"render", kOdd, folder / "in.wav", folder / "kept.wav", "--tail", "0",
                                  "--no-latency-compensation", "--block", "100"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    const Audio late = readAudio(folder / "kept.wav");
    ASSERT_EQ(late.samples.channels(), 2);
    // The length stays that of the input, so uncompensated latency pushes the last 64 input frames
    // out of the file.
    ASSERT_EQ(late.samples.frames(), 3000);
    EXPECT_EQ(late.samples.at(0, 1000 + kDelay), 0.5f);
    EXPECT_EQ(late.samples.at(1, 1500 + kDelay), -0.25f);
}

TEST(RenderChannels, MixingToAMonoInputIsNoted) {
    TempFolder folder;
    writeAudio(folder / "in.wav", clicks(3000), kRate);
    const Outcome mixed =
        runOpfx({"render", kOdd, folder / "in.wav", folder / "mix.wav", "--tail", "0", "--mix"});
    ASSERT_EQ(mixed.status, 0) << mixed.err;
    // Mixing is announced but is no failure. The whole of standard error is compared, so a further
    // message would fail the test.
    EXPECT_EQ(mixed.err, "opfx: note: the plug-in has one input: it gets the mix of the file's 2 channels\n");
    EXPECT_EQ(readAudio(folder / "mix.wav").samples.channels(), 1);
}

}  // namespace
}  // namespace cli_test
