// An input that ends before its header says: a warning with both frame
// counts, or an error with --strict; from a file and from a pipe.
#include <gtest/gtest.h>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

// Feeds opfx render with WAV input that is shorter than its header announces, by path and through
// standard input, and checks exit status, messages and output. The plug-in keeps its default
// setting, at which it copies its input, and --tail 0 adds nothing after it, so the output length
// shows how many frames were read. Complete inputs serve as the counterpart that must stay silent.
const std::string kFaulty = testPlugin("cli_faulty");

// A stereo float WAV announcing 1000 frames that holds 600.
void writeCutOff(const std::string& path) {
    writeAudio(path, testing_support::noise(2, 1000, 3), 44100);
    // Drops 400 frames of 2 channels at 4 bytes, 3200 bytes, from the end. The header at the front
    // still says 1000.
    fs::resize_file(path, fs::file_size(path) - 400 * 2 * sizeof(float));
}

TEST(InputLength, CutOffFileIsAWarningWithBothCounts) {
    TempFolder folder;
    writeCutOff(folder / "in.wav");
    const Outcome run = runOpfx({"render", kFaulty, folder / "in.wav", folder / "out.wav", "--tail", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: " + (folder / "in.wav") + " ends after 600 of the 1000 frames"),
              std::string::npos)
        << run.err;
    // The warning must come once, not once per block or pass.
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_EQ(readAudio(folder / "out.wav").samples.frames(), 600);
}

TEST(InputLength, CutOffFileIsAnErrorWhenStrict) {
    TempFolder folder;
    writeCutOff(folder / "in.wav");
    const Outcome run =
        runOpfx({"render", kFaulty, folder / "in.wav", folder / "out.wav", "--tail", "0", "--strict"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ends after 600 of the 1000 frames"), std::string::npos) << run.err;
    // Only the input remains: a strict failure leaves neither an output nor a temporary file.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"});
}

TEST(InputLength, CutOffStreamWarnsAndCompleteInputsDoNot) {
    TempFolder folder;
    writeCutOff(folder / "cut.wav");
    std::string out;
    const Outcome cut = runOpfxPiped({"render", kFaulty, "-", "-", "--tail", "0", "--quiet"},
                                     fileBytes(folder / "cut.wav"), out);
    ASSERT_EQ(cut.status, 0) << cut.err;
    // --quiet does not silence this warning, and the message names standard input in place of a
    // path.
    EXPECT_NE(cut.err.find("standard input ends after 600 of the 1000 frames"), std::string::npos) << cut.err;

    // The same render with all 1000 frames, so that a warning caused by the pipe itself would
    // show.
    writeAudio(folder / "whole.wav", testing_support::noise(2, 1000, 3), 44100);
    const Outcome whole = runOpfxPiped({"render", kFaulty, "-", "-", "--tail", "0", "--quiet"},
                                       fileBytes(folder / "whole.wav"), out);
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, "");
    const Outcome file =
        runOpfx({"render", kFaulty, folder / "whole.wav", folder / "out.wav", "--tail", "0", "--quiet"});
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.err, "");
}

}  // namespace
}  // namespace cli_test
