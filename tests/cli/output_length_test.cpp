// Outputs that may pass 4 GiB, where a plain WAV header's 32-bit sizes wrap: a WAV file is
// written as RF64 with a notice, an AIFF file is refused before anything is processed, and a
// stream of unknown length keeps a plain WAV header while it stays small.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

// One input channel, two outputs: the output holds twice the input's bytes.
const std::string kMonoToStereo = testPlugin("probe_first");

// A mono float WAV that holds 1000 frames and announces 3.75 GiB of them.
void writeHugeAnnouncement(const std::string& path) {
    writeAudio(path, testing_support::noise(1, 1000, 5), 44100);
    std::string bytes = fileBytes(path);
    const std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes[at + static_cast<std::size_t>(k)] = static_cast<char>(value >> (8 * k));
    };
    constexpr std::uint32_t announced = 0xF0000000u;
    put(data + 4, announced);
    put(4, announced + static_cast<std::uint32_t>(data + 8 - 8));
    writeBytes(path, bytes);
}

TEST(OutputLength, AWavOutputThatMayPassFourGibIsWrittenAsRf64) {
    TempFolder folder;
    writeHugeAnnouncement(folder / "in.wav");
    const Outcome run = runOpfx({"render", kMonoToStereo, folder / "in.wav", folder / "out.wav", "--tail", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("note: the output may reach 8 GiB, more than a plain WAV file holds: it is written as RF64"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(fileBytes(folder / "out.wav").substr(0, 4), "RF64");
    EXPECT_EQ(readAudio(folder / "out.wav").samples.frames(), 1000);
}

TEST(OutputLength, AnAiffOutputThatMayPassFourGibIsRefusedBeforeProcessing) {
    TempFolder folder;
    writeHugeAnnouncement(folder / "in.wav");
    const Outcome run = runOpfx({"render", kMonoToStereo, folder / "in.wav", folder / "out.aiff", "--tail", "0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("more than an AIFF file holds (4 GiB)"), std::string::npos) << run.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"});
}

TEST(OutputLength, SmallOutputsKeepAPlainWavHeader) {
    TempFolder folder;
    writeAudio(folder / "in.wav", testing_support::noise(1, 1000, 5), 44100);
    const Outcome file = runOpfx({"render", kMonoToStereo, folder / "in.wav", folder / "out.wav", "--tail", "0"});
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(fileBytes(folder / "out.wav").substr(0, 4), "RIFF");
    std::string piped;
    const Outcome stream =
        runOpfxPiped({"render", kMonoToStereo, "-", "-", "--tail", "0", "--quiet"}, fileBytes(folder / "in.wav"), piped);
    ASSERT_EQ(stream.status, 0) << stream.err;
    EXPECT_EQ(piped.substr(0, 4), "RIFF");
}

}  // namespace
}  // namespace cli_test
