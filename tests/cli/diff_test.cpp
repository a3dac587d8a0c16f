// opfx diff: exit status 0 within the tolerance, 3 when the files differ.
#include <gtest/gtest.h>

#include <limits>

#include "tests/cli/cli_harness.h"
#include "tests/support/plugin_fixture.h"

namespace cli_test {
namespace {

TEST(Diff, IdenticalFilesAgree) {
    TempFolder folder;
    const host::AudioBuffers signal = testing_support::noise(2, 1000);
    writeAudio(folder / "a.wav", signal, 44100);
    // The same signal as 24-bit FLAC: rounding moves samples slightly, so the exact comparison
    // below gives 3.
    writeAudio(folder / "b.flac", signal, 44100, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    const Outcome same = runOpfx({"diff", folder / "a.wav", folder / "a.wav"});
    EXPECT_EQ(same.status, 0);
    EXPECT_NE(same.out.find("peak difference: 0 (-inf dBFS)"), std::string::npos) << same.out;
    // 24-bit samples are within one step of the floats.
    EXPECT_EQ(runOpfx({"diff", folder / "a.wav", folder / "b.flac"}).status, 3);
    // One 24-bit step is 2^-23, about 1.192e-7, so a tolerance of 1.2e-7 just covers it.
    EXPECT_EQ(runOpfx({"diff", folder / "a.wav", folder / "b.flac", "--tolerance", "1.2e-7"}).status, 0);
}

TEST(Diff, ReportsTheFirstFrameBeyondTheTolerance) {
    TempFolder folder;
    host::AudioBuffers a = testing_support::noise(2, 1000);
    host::AudioBuffers b = a;
    // The small difference comes first and the large one later, in another channel, so the peak
    // (frame 700) and the first differing frame (300) cannot be mistaken for each other.
    b.at(1, 300) += 0.001f;
    b.at(0, 700) += 0.25f;
    writeAudio(folder / "a.wav", a, 44100);
    writeAudio(folder / "b.wav", b, 44100);
    const Outcome exact = runOpfx({"diff", folder / "a.wav", folder / "b.wav"});
    EXPECT_EQ(exact.status, 3);
    // The report counts channels from 1, so index 0 in the buffer is channel 1 here, while frames
    // count from 0.
    EXPECT_NE(exact.out.find("at frame 700, channel 1"), std::string::npos) << exact.out;
    EXPECT_NE(exact.out.find("first frame differing by more than 0: 300"), std::string::npos) << exact.out;
    const Outcome loose = runOpfx({"diff", folder / "a.wav", folder / "b.wav", "--tolerance", "0.01"});
    EXPECT_EQ(loose.status, 3);
    // A tolerance of 0.01 passes over the 0.001 at frame 300 and stops at the 0.25 at frame 700.
    // The 0.3 below covers both.
    EXPECT_NE(loose.out.find("more than 0.01: 700"), std::string::npos) << loose.out;
    EXPECT_EQ(runOpfx({"diff", folder / "a.wav", folder / "b.wav", "--tolerance", "0.3"}).status, 0);
}

TEST(Diff, LengthRateChannelsAndNaNCount) {
    TempFolder folder;
    host::AudioBuffers a = testing_support::noise(1, 100);
    a.at(0, 5) = std::numeric_limits<float>::quiet_NaN();
    writeAudio(folder / "a.wav", a, 44100);
    writeAudio(folder / "same.wav", a, 44100);
    writeAudio(folder / "rate.wav", a, 48000);
    host::AudioBuffers longer(1, 101);
    // The first 100 frames are copied, NaN included, so that the extra frame is all that sets the
    // two files apart.
    for (int i = 0; i < 100; ++i) longer.at(0, i) = a.at(0, i);
    writeAudio(folder / "longer.wav", longer, 44100);
    writeAudio(folder / "stereo.wav", testing_support::noise(2, 100), 44100);
    host::AudioBuffers number = a;
    number.at(0, 5) = 0.0f;
    writeAudio(folder / "number.wav", number, 44100);

    EXPECT_EQ(runOpfx({"diff", folder / "a.wav", folder / "same.wav"}).status, 0) << "NaN equals NaN";
    // No tolerance excuses a NaN against a number. The difference is itself NaN, and a plain
    // "greater than tolerance" test would be false for it and let the files pass as equal.
    EXPECT_EQ(runOpfx({"diff", folder / "a.wav", folder / "number.wav", "--tolerance", "1"}).status, 3);
    // The samples are the same in both files, so the sample rate alone has to be reported.
    EXPECT_NE(runOpfx({"diff", folder / "a.wav", folder / "rate.wav"}).out.find("sample rates differ"),
              std::string::npos);
    EXPECT_NE(runOpfx({"diff", folder / "a.wav", folder / "longer.wav"}).out.find("lengths differ: 100 and 101"),
              std::string::npos);
    const Outcome channels = runOpfx({"diff", folder / "a.wav", folder / "stereo.wav"});
    EXPECT_EQ(channels.status, 3);
    EXPECT_NE(channels.out.find("channels differ: 1 and 2"), std::string::npos);
}

}  // namespace
}  // namespace cli_test
